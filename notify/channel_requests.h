#pragma once
// The HTTP requests one notice becomes on one channel, in each service's own published
// format. Pure: the sender (WinHTTP, on its own thread) sends them in order to the
// channel's host and port and judges the answers.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "notice_text.h"
#include "notify_settings.h"

struct HttpRequest {
    std::string method;  // "POST", "PUT"
    std::string target;  // path and query, as on the request line
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// The name an uploaded stuck screen carries.
inline constexpr char kPictureFileName[] = "stuck.jpg";

// One request, or two for WeCom with a picture (the text, then the image message). The
// picture goes where the service takes one and is left out where it does not. `unixMs` is
// the time a DingTalk signature is made for (milliseconds since 1970, UTC).
std::vector<HttpRequest> BuildChannelRequests(const Channel& channel, const Notice& notice, int64_t unixMs);

// DingTalk's signature of a time: base64 of HMAC-SHA256 of "<unixMs>\n<secret>" keyed
// with the secret, URL-encoded for the query.
std::string DingTalkSign(int64_t unixMs, const std::string& secret);
