#pragma once
// Where stall and fault notices go, from TarnholdMoney.ini's [notify] section: url=, kind=,
// chat_id=, secret=, every_rounds=. With no url= there is no channel and the program sends
// nothing. Plain text handling, no windows: the caller reads the file.
#include <optional>
#include <string>
#include <vector>

#include "url_parts.h"

enum class ChannelKind { Webhook, WeCom, DingTalk, ServerChan, Bark, Telegram, Discord, Ntfy };

struct Channel {
    ChannelKind kind = ChannelKind::Webhook;
    std::string url;  // as the user wrote it: the sender's address, never shown
    UrlParts parts;
    std::string chatId;  // Telegram's chat
    std::string secret;  // DingTalk's signing secret, empty for a bot without signing
};

struct NotifySettings {
    std::optional<Channel> channel;
    int everyRounds = 0;  // a progress notice every so many finished rounds; 0: none
    // The settings refused, by their names in the file ("kind=", "url="), for the title.
    std::vector<std::string> wrongSettings;
};

// The [notify] values as read: absent when the file or the key is not there.
struct NotifyFileValues {
    std::optional<std::string> url;
    std::optional<std::string> kind;
    std::optional<std::string> chatId;
    std::optional<std::string> secret;
    std::optional<std::string> everyRounds;
};

// The name kind= takes for each channel ("wecom"), for the log too.
const char* ChannelKindName(ChannelKind kind);

// "wecom https://qyapi.weixin.qq.com/…": the channel as the log, the title and message
// boxes show it, its address cut short at the host.
std::string ShownChannel(const Channel& channel);

// The kind a known service's host stands for; any other host is a generic webhook.
ChannelKind ChannelKindOfHost(const std::string& host);

// The values made into a channel. A value that cannot be used is described in `notes` for
// the log and the window's title (naming the setting, never the address beyond its host);
// a channel that cannot work is left out, so the run goes on without notices.
NotifySettings ResolveNotifySettings(const NotifyFileValues& file, std::vector<std::string>& notes);
