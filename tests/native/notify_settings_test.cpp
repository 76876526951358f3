// The [notify] settings: which channel a url= and kind= make, what is refused with a note,
// and the address as the log and the title show it.
#include "notify_settings.h"

#include <gtest/gtest.h>

namespace {

constexpr char kNone[] = "-";  // no channel

TEST(NotifySettings, ChannelsAndNotes) {
    struct Case {
        const char* what;
        NotifyFileValues file;
        const char* kind;  // ChannelKindName of the channel, or kNone
        size_t notes;
        int everyRounds = 0;
    };
    const Case cases[] = {
        {"nothing set", {}, kNone, 0},
        {"empty url", {""}, kNone, 0},
        {"wecom by host", {"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=abc"}, "wecom", 0},
        {"dingtalk by host", {"https://oapi.dingtalk.com/robot/send?access_token=abc"}, "dingtalk", 0},
        {"serverchan by host", {"https://sctapi.ftqq.com/SCT123.send"}, "serverchan", 0},
        {"bark by host", {"https://api.day.app/KEY"}, "bark", 0},
        {"telegram by host", {"https://api.telegram.org/bot1:AB", std::nullopt, "42"}, "telegram", 0},
        {"discord by host", {"https://discord.com/api/webhooks/1/tok"}, "discord", 0},
        {"discordapp by host", {"https://discordapp.com/api/webhooks/1/tok"}, "discord", 0},
        {"ntfy by host", {"https://ntfy.sh/topic"}, "ntfy", 0},
        {"host in capitals", {"HTTPS://NTFY.SH/topic"}, "ntfy", 0},
        {"other host: webhook", {"http://192.168.1.5:8080/hook"}, "webhook", 0},
        {"a service's name inside another host is not the service", {"https://ntfy.sh.example.com/t"}, "webhook", 0},
        {"kind names a self-hosted ntfy", {"http://127.0.0.1:2586/t", "ntfy"}, "ntfy", 0},
        {"kind over the host", {"https://ntfy.sh/t", "webhook"}, "webhook", 0},
        {"kind in capitals, spaces", {"https://example.com/x", " Bark "}, "bark", 0},
        {"empty kind: by host", {"https://api.day.app/KEY", ""}, "bark", 0},
        {"unknown kind", {"https://example.com/x", "slack"}, kNone, 1},
        {"ftp url", {"ftp://example.com/x"}, kNone, 1},
        {"no scheme", {"qyapi.weixin.qq.com/cgi-bin/webhook/send?key=abc"}, kNone, 1},
        {"url with a space", {"https://example.com/a b"}, kNone, 1},
        {"url with a password", {"https://user:pw@example.com/x"}, kNone, 1},
        {"telegram without chat_id", {"https://api.telegram.org/bot1:AB"}, kNone, 1},
        {"telegram with an empty chat_id", {"https://api.telegram.org/bot1:AB", std::nullopt, "  "}, kNone, 1},
        {"telegram without its token", {"https://api.telegram.org/", std::nullopt, "42"}, kNone, 1},
        {"every_rounds", {"https://ntfy.sh/t", {}, {}, {}, "5"}, "ntfy", 0, 5},
        {"every_rounds 0 is off", {"https://ntfy.sh/t", {}, {}, {}, "0"}, "ntfy", 0, 0},
        {"every_rounds spaces", {"https://ntfy.sh/t", {}, {}, {}, " 12 "}, "ntfy", 0, 12},
        {"every_rounds text", {"https://ntfy.sh/t", {}, {}, {}, "often"}, "ntfy", 1, 0},
        {"every_rounds negative", {"https://ntfy.sh/t", {}, {}, {}, "-1"}, "ntfy", 1, 0},
        {"every_rounds fraction", {"https://ntfy.sh/t", {}, {}, {}, "2.5"}, "ntfy", 1, 0},
        {"every_rounds too many", {"https://ntfy.sh/t", {}, {}, {}, "99999999999"}, "ntfy", 1, 0},
        {"settings without url", {std::nullopt, "ntfy"}, kNone, 1},
        {"every_rounds without url", {std::nullopt, {}, {}, {}, "3"}, kNone, 1, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        const NotifySettings settings = ResolveNotifySettings(c.file, notes);
        EXPECT_EQ(settings.channel ? ChannelKindName(settings.channel->kind) : kNone, std::string(c.kind)) << c.what;
        EXPECT_EQ(settings.everyRounds, c.everyRounds) << c.what;
        EXPECT_EQ(notes.size(), c.notes) << c.what << (notes.empty() ? "" : ": " + notes.front());
    }
}

TEST(NotifySettings, AChannelKeepsItsAddressAndKeys) {
    std::vector<std::string> notes;
    const NotifySettings settings =
        ResolveNotifySettings({" https://oapi.dingtalk.com/robot/send?access_token=T0K ", std::nullopt, std::nullopt,
                               " SECabc "},
                              notes);
    ASSERT_TRUE(settings.channel);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(settings.channel->url, "https://oapi.dingtalk.com/robot/send?access_token=T0K");
    EXPECT_EQ(settings.channel->parts.host, "oapi.dingtalk.com");
    EXPECT_EQ(settings.channel->parts.port, 443);
    EXPECT_EQ(settings.channel->parts.target, "/robot/send?access_token=T0K");
    EXPECT_EQ(settings.channel->secret, "SECabc");
    EXPECT_EQ(ShownChannel(*settings.channel), "dingtalk https://oapi.dingtalk.com/…");
}

// What the log says of a refused setting names it and never shows the key.
TEST(NotifySettings, NotesNameTheSettingButNotTheKey) {
    struct Case {
        NotifyFileValues file;
        const char* named;
        const char* setting;  // as the title names it
    };
    const Case cases[] = {
        {{"https://api.telegram.org/botSECRETTOKEN"}, "chat_id", "chat_id="},
        {{"https://api.telegram.org/SECRETTOKEN", {}, "42"}, "telegram", "url="},
        {{"ftp://files.example.com/SECRETKEY"}, "url", "url="},
        {{std::nullopt, "ntfy"}, "url", "url="},
        {{"https://qyapi.weixin.qq.com/send?key=SECRETKEY", "wechat"}, "\"wechat\"", "kind="},
        {{"https://example.com/SECRETKEY", {}, {}, {}, "x"}, "every_rounds", "every_rounds="},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        const NotifySettings settings = ResolveNotifySettings(c.file, notes);
        EXPECT_EQ(settings.wrongSettings, std::vector<std::string>{c.setting}) << c.named;
        ASSERT_EQ(notes.size(), 1u) << c.named;
        EXPECT_NE(notes[0].find(c.named), std::string::npos) << notes[0];
        EXPECT_NE(notes[0].find("TarnholdMoney.ini"), std::string::npos) << notes[0];
        EXPECT_EQ(notes[0].find("SECRET"), std::string::npos) << notes[0];
    }
}

TEST(UrlParts, SplitsOnlyPlainAddresses) {
    struct Case {
        const char* url;
        bool valid;
        bool https = true;
        const char* host = "";
        uint16_t port = 0;
        const char* target = "";
    };
    const Case cases[] = {
        {"https://ntfy.sh/topic", true, true, "ntfy.sh", 443, "/topic"},
        {"http://ntfy.sh/topic", true, false, "ntfy.sh", 80, "/topic"},
        {"https://example.com", true, true, "example.com", 443, "/"},
        {"https://example.com?a=1", true, true, "example.com", 443, "/?a=1"},
        {"http://127.0.0.1:8080/hook?x=1&y=2", true, false, "127.0.0.1", 8080, "/hook?x=1&y=2"},
        {"http://[::1]:2586/t", true, false, "[::1]", 2586, "/t"},
        {"HTTPS://Api.Day.App/KEY", true, true, "api.day.app", 443, "/KEY"},
        {"https://example.com:65535/", true, true, "example.com", 65535, "/"},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"example.com/x", false},
        {"file:///c:/x", false},
        {"https://example.com:0/", false},
        {"https://example.com:65536/", false},
        {"https://example.com:/", false},
        {"https://example.com:8a/", false},
        {"https://user@example.com/", false},
        {"https://example.com/a#frag", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\t", false},
        {"https://exa_mple.com/", false},
        {"https://example..com/", false},
        {"https://-example.com/", false},
        {"https://[zz]/", false},
        {"https://例子.com/", false},
    };
    for (const Case& c : cases) {
        const std::optional<UrlParts> parts = SplitUrl(c.url);
        ASSERT_EQ(parts.has_value(), c.valid) << c.url;
        if (!parts) continue;
        EXPECT_EQ(parts->https, c.https) << c.url;
        EXPECT_EQ(parts->host, c.host) << c.url;
        EXPECT_EQ(parts->port, c.port) << c.url;
        EXPECT_EQ(parts->target, c.target) << c.url;
    }
}

TEST(UrlParts, RedactionStopsAtTheHost) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=693a91f6-7xxx", "https://qyapi.weixin.qq.com/…"},
        {"https://oapi.dingtalk.com/robot/send?access_token=abcdef", "https://oapi.dingtalk.com/…"},
        {"https://sctapi.ftqq.com/SCT12345abcde.send", "https://sctapi.ftqq.com/…"},
        {"https://api.day.app/Kxyz123/hello", "https://api.day.app/…"},
        {"https://api.telegram.org/bot123456:ABC-DEF/sendMessage", "https://api.telegram.org/…"},
        {"https://discord.com/api/webhooks/1234/tokentoken", "https://discord.com/…"},
        {"https://ntfy.sh/my-secret-topic", "https://ntfy.sh/…"},
        {"https://example.com", "https://example.com/…"},
        {"https://example.com:443/x", "https://example.com/…"},
        {"http://192.168.1.5:8080/hook?key=k", "http://192.168.1.5:8080/…"},
        {"http://example.com:80/k", "http://example.com/…"},
        {"HTTPS://NTFY.SH/TOPIC", "https://ntfy.sh/…"},
        // Not an address: nothing of it is shown, as it may be a key pasted in the wrong place.
        {"ftp://example.com/key", "…"},
        {"https://user:password@example.com/", "…"},
        {"SCT12345abcde", "…"},
        {"", "…"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactedUrl(c.url), c.shown) << c.url;
}

}  // namespace
