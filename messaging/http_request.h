#pragma once

#include "messaging/soap_client.h"

#include <QByteArray>

#include <curl/curl.h>

#include <memory>

// The steps every request to the provider shares: the reply collected into `reply` (at most
// the provider settings' MaximumReplyBytes), http and https only, no signals, the time-outs of
// the request; then the request itself. Throws SoapError on a time-out, a transport failure
// or a reply too long; returns the HTTP status otherwise.
long PerformHttpRequest(CURL *curl, const SoapTimeouts &timeouts, QByteArray &reply);

struct CurlHandleRelease {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleRelease>;

// A fresh easy handle, libcurl set up first; throws SoapError when none can be had.
CurlHandle NewCurlHandle();
