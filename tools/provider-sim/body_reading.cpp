#include "tools/provider-sim/body_reading.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace providersim {

namespace {

// What a part costs besides its content and header fields, so that many empty parts reach
// the limit too: each is kept with its own strings.
constexpr std::size_t PartBytes = 256;

} // namespace

BodyReading ReadBodyWithin(const httplib::Request &request, const httplib::ContentReader &reader,
                           std::size_t limit, httplib::Request &whole)
{
    std::size_t received = 0;
    bool over = false;
    const auto within = [&](std::size_t length) {
        received += length;
        over = received > limit;
        return !over;
    };
    bool read = false;
    if (request.is_multipart_form_data()) {
        auto part = whole.files.end();
        read = reader(
            [&](const httplib::MultipartFormData &file) {
                if (!within(PartBytes + file.name.size() + file.filename.size()
                            + file.content_type.size()))
                    return false;
                part = whole.files.emplace(file.name, file);
                return true;
            },
            [&](const char *data, std::size_t length) {
                if (!within(length) || part == whole.files.end())
                    return false;
                part->second.content.append(data, length);
                return true;
            });
    } else {
        // Read into one buffer of the declared size: growing it would hold two copies at once.
        whole.body.reserve(static_cast<std::size_t>(
            std::min<uint64_t>(request.get_header_value<uint64_t>("Content-Length"), limit)));
        read = reader([&](const char *data, std::size_t length) {
            if (!within(length))
                return false;
            whole.body.append(data, length);
            return true;
        });
    }
    // A declared length over the limit is refused by the server before any byte is read.
    if (over || (!read && request.get_header_value<uint64_t>("Content-Length") > limit))
        return BodyReading::TooLarge;
    if (!read)
        return BodyReading::Unreadable;
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0)
        == 0)
        httplib::detail::parse_query_text(whole.body, whole.params);
    return BodyReading::Read;
}

void AnswerAndClose(httplib::Response &response, int status, const char *text)
{
    response.status = status;
    response.set_header("Connection", "close");
    auto body = std::make_shared<std::string>(text);
    // The provider sends the whole answer, then fails: the server drops the connection instead
    // of reading the unread body as the next request.
    response.set_content_provider(body->size(), "text/plain",
                                  [body](std::size_t offset, std::size_t length,
                                         httplib::DataSink &sink) {
                                      sink.write(body->data() + offset, length);
                                      return false;
                                  });
}

} // namespace providersim
