#pragma once

#include <httplib.h>

#include <cstddef>

namespace providersim {

enum class BodyReading { Read, TooLarge, Unreadable };

// Reads a request's body into `whole` (a copy of `request`) as the server's own reading does:
// the body, the multipart parts, the form fields. It counts what arrives after unpacking and
// stops past `limit`, whatever the framing: a chunked or compressed body announces no length
// that could be checked first. Each multipart part counts with its header fields and a fixed
// share for what keeping it takes, so a body of countless empty parts is refused as well.
BodyReading ReadBodyWithin(const httplib::Request &request, const httplib::ContentReader &reader,
                           std::size_t limit, httplib::Request &whole);

// Answers with `status` and closes the connection after the answer: the rest of the body is
// left unread on it.
void AnswerAndClose(httplib::Response &response, int status, const char *text);

} // namespace providersim
