#include "notify_settings.h"

#include <charconv>

namespace {

struct KindRow {
    ChannelKind kind;
    const char* name;    // kind=
    const char* hosts[2];  // the service's own hosts, recognised without kind=
};

// Every channel kind, its setting's name and its service's hosts.
constexpr KindRow kKinds[] = {
    {ChannelKind::Webhook, "webhook", {}},
    {ChannelKind::WeCom, "wecom", {"qyapi.weixin.qq.com"}},
    {ChannelKind::DingTalk, "dingtalk", {"oapi.dingtalk.com"}},
    {ChannelKind::ServerChan, "serverchan", {"sctapi.ftqq.com"}},
    {ChannelKind::Bark, "bark", {"api.day.app"}},
    {ChannelKind::Telegram, "telegram", {"api.telegram.org"}},
    {ChannelKind::Discord, "discord", {"discord.com", "discordapp.com"}},
    {ChannelKind::Ntfy, "ntfy", {"ntfy.sh"}},
};

constexpr int kMaxEveryRounds = 1000000;

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<ChannelKind> KindNamed(const std::string& name) {
    for (const KindRow& row : kKinds)
        if (name == row.name) return row.kind;
    return std::nullopt;
}

void TakeEveryRounds(const std::string& value, NotifySettings& settings, std::vector<std::string>& notes) {
    const std::string number = Trimmed(value);
    int rounds = 0;
    const char* end = number.data() + number.size();
    auto [stop, status] = std::from_chars(number.data(), end, rounds);
    if (!number.empty() && status == std::errc() && stop == end && rounds >= 0 && rounds <= kMaxEveryRounds) {
        settings.everyRounds = rounds;
        return;
    }
    settings.wrongSettings.push_back("every_rounds=");
    notes.push_back("notify every_rounds \"" + value +
                    "\" ignored (TarnholdMoney.ini): a whole number of rounds from 0 (off) to " +
                    std::to_string(kMaxEveryRounds) + " is needed");
}

}  // namespace

const char* ChannelKindName(ChannelKind kind) {
    for (const KindRow& row : kKinds)
        if (row.kind == kind) return row.name;
    return "webhook";
}

std::string ShownChannel(const Channel& channel) {
    std::string shown = ChannelKindName(channel.kind);
    shown += ' ';
    shown += RedactedUrl(channel.url);
    return shown;
}

ChannelKind ChannelKindOfHost(const std::string& host) {
    const std::string lower = Lower(host);
    for (const KindRow& row : kKinds)
        for (const char* known : row.hosts)
            if (known && lower == known) return row.kind;
    return ChannelKind::Webhook;
}

NotifySettings ResolveNotifySettings(const NotifyFileValues& file, std::vector<std::string>& notes) {
    NotifySettings settings;
    if (file.everyRounds) TakeEveryRounds(*file.everyRounds, settings, notes);
    const std::string url = file.url ? Trimmed(*file.url) : std::string();
    if (url.empty()) {
        if (file.kind || file.chatId || file.secret || settings.everyRounds > 0) {
            settings.wrongSettings.push_back("url=");
            notes.push_back("notify settings without url= (TarnholdMoney.ini): no notices are sent");
        }
        return settings;
    }
    const std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts) {
        settings.wrongSettings.push_back("url=");
        notes.push_back("notify url " + RedactedUrl(url) +
                        " ignored (TarnholdMoney.ini): an http:// or https:// address of one server is needed; "
                        "no notices are sent");
        return settings;
    }
    Channel channel;
    channel.url = url;
    channel.parts = *parts;
    channel.kind = ChannelKindOfHost(parts->host);
    if (file.kind && !Trimmed(*file.kind).empty()) {
        const std::string name = Lower(Trimmed(*file.kind));
        const std::optional<ChannelKind> named = KindNamed(name);
        if (!named) {
            settings.wrongSettings.push_back("kind=");
            notes.push_back("notify kind \"" + Trimmed(*file.kind) +
                            "\" unknown (TarnholdMoney.ini): webhook, wecom, dingtalk, serverchan, bark, telegram, "
                            "discord or ntfy is needed; no notices are sent");
            return settings;
        }
        channel.kind = *named;
    }
    if (file.chatId) channel.chatId = Trimmed(*file.chatId);
    if (file.secret) channel.secret = Trimmed(*file.secret);
    if (channel.kind == ChannelKind::Telegram && channel.chatId.empty()) {
        settings.wrongSettings.push_back("chat_id=");
        notes.push_back("notify channel telegram without chat_id= (TarnholdMoney.ini): no notices are sent");
        return settings;
    }
    // The bot's token is the address's first folder ("/bot123:ABC"); the methods follow it.
    if (channel.kind == ChannelKind::Telegram && channel.parts.target.rfind("/bot", 0) != 0) {
        settings.wrongSettings.push_back("url=");
        notes.push_back("notify url for telegram without the bot's token (TarnholdMoney.ini): "
                        "https://api.telegram.org/bot<token> is needed; no notices are sent");
        return settings;
    }
    settings.channel = channel;
    return settings;
}
