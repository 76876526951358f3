#pragma once
// The digests the push services ask for: MD5 of a WeCom bot's picture, and HMAC-SHA256
// for a DingTalk bot's signature. Raw digest bytes; Hex() or Base64() make them text.
#include <string>
#include <string_view>

std::string Md5(std::string_view bytes);                                 // RFC 1321, 16 bytes
std::string Sha256(std::string_view bytes);                              // FIPS 180-4, 32 bytes
std::string HmacSha256(std::string_view key, std::string_view message);  // RFC 2104, 32 bytes
