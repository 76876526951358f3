#pragma once
// Whether a service took a notice, judged from its answer: the HTTP status and the body
// in that service's own published shape (WeCom's and DingTalk's errcode/errmsg, ServerChan's
// code/message, Bark's code/message, Telegram's ok/description, Discord's 204, ntfy's 200,
// any 2xx for a generic webhook). The reason quotes the service's own error text, cut to
// one short line, so a user can act on it.
#include <string>

#include "notify_settings.h"

struct ServiceAnswer {
    bool delivered = false;
    std::string reason;  // empty when delivered
};

ServiceAnswer JudgeServiceAnswer(ChannelKind kind, int status, const std::string& body);

// `text` with every secret part of the channel's address (the key or token in its path and
// query, the Telegram chat, the DingTalk secret) replaced by "…": a service that echoes its
// key in an error, or a system message that names the address, never shows it.
std::string WithoutSecrets(std::string text, const Channel& channel);
