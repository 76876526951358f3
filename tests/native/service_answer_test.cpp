// Each service's answers as its documentation gives them, judged: delivered, or the reason
// with the service's own words, cut to one short line. And an error text with the channel's
// key, token, chat or secret in it, shown without them.
#include "service_answer.h"

#include <gtest/gtest.h>

namespace {

struct AnswerCase {
    const char* name;
    ChannelKind kind;
    int status;
    std::string body;
    bool delivered;
    std::string reason;
};

const std::string kLongWords(300, 'x');

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const AnswerCase kAnswers[] = {
    {"WeComTaken", ChannelKind::WeCom, 200, R"({"errcode":0,"errmsg":"ok"})", true, ""},
    {"WeComRefused", ChannelKind::WeCom, 200, R"({"errcode":93000,"errmsg":"invalid webhook url, hint: [1734]"})", false,
     "服务未接受：errcode 93000: invalid webhook url, hint: [1734]"},
    {"WeComForbidden", ChannelKind::WeCom, 403, R"({"errcode":93000,"errmsg":"invalid webhook url"})", false,
     "HTTP 403：errcode 93000: invalid webhook url"},
    {"WeComNotJson", ChannelKind::WeCom, 200, "ok\n", false, "服务的应答无法识别：ok"},
    {"DingTalkTaken", ChannelKind::DingTalk, 200, R"({"errcode":0,"errmsg":"ok"})", true, ""},
    {"DingTalkBadSign", ChannelKind::DingTalk, 200, R"({"errcode":310000,"errmsg":"\u7b7e\u540d\u4e0d\u5339\u914d"})", false,
     "服务未接受：errcode 310000: 签名不匹配"},
    {"ServerChanTaken", ChannelKind::ServerChan, 200, R"({"code":0,"message":"","data":{"pushid":"1","readkey":"r"}})",
     true, ""},
    {"ServerChanRefused", ChannelKind::ServerChan, 200, R"({"code":40001,"message":"bad pushtoken","data":null})", false,
     "服务未接受：code 40001: bad pushtoken"},
    {"BarkTaken", ChannelKind::Bark, 200, R"({"code":200,"message":"success","timestamp":1797000000})", true, ""},
    {"BarkNoDevice", ChannelKind::Bark, 400, R"({"code":400,"message":"failed to get device token","timestamp":1})", false,
     "HTTP 400：code 400: failed to get device token"},
    {"TelegramTaken", ChannelKind::Telegram, 200, R"({"ok":true,"result":{"message_id":5,"chat":{"id":-100}}})", true, ""},
    {"TelegramNoChat", ChannelKind::Telegram, 400,
     R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})", false,
     "HTTP 400：error_code 400: Bad Request: chat not found"},
    {"TelegramOkFalse", ChannelKind::Telegram, 200, R"({"ok":false,"description":"Bad Request: no photo"})", false,
     "服务未接受：Bad Request: no photo"},
    {"DiscordNoContent", ChannelKind::Discord, 204, "", true, ""},
    {"DiscordWaited", ChannelKind::Discord, 200, R"({"id":"1","content":"x","attachments":[]})", true, ""},
    {"DiscordUnknownWebhook", ChannelKind::Discord, 404, R"({"message": "Unknown Webhook", "code": 10015})", false,
     "HTTP 404：code 10015: Unknown Webhook"},
    {"NtfyTaken", ChannelKind::Ntfy, 200, R"({"id":"a","time":1,"event":"message","topic":"t"})", true, ""},
    {"NtfyForbidden", ChannelKind::Ntfy, 403,
     R"({"code":40301,"http":403,"error":"forbidden","link":"https://ntfy.sh/docs/publish/#authentication"})", false,
     "HTTP 403：code 40301: forbidden"},
    {"WebhookAccepted", ChannelKind::Webhook, 202, "", true, ""},
    {"WebhookAnyBody", ChannelKind::Webhook, 200, "<html>fine</html>", true, ""},
    {"WebhookPlainError", ChannelKind::Webhook, 500, "  Internal Server Error\r\nat line 12\n", false,
     "HTTP 500：Internal Server Error"},
    {"WebhookJsonError", ChannelKind::Webhook, 401, R"({"error":"bad token"})", false, "HTTP 401：bad token"},
    {"WebhookHtmlPage", ChannelKind::Webhook, 502, "<html><body>Bad Gateway</body></html>", false, "HTTP 502"},
    {"WebhookRedirect", ChannelKind::Webhook, 301, "", false, "HTTP 301"},
    {"LongWordsCut", ChannelKind::Webhook, 500, kLongWords, false, "HTTP 500：" + std::string(160, 'x') + "…"},
    // 160 bytes end inside the 53rd character: the cut goes back to its start.
    {"CutNotInsideACharacter", ChannelKind::Webhook, 500, "xx" + Repeated("中", 60), false,
     "HTTP 500：xx" + Repeated("中", 52) + "…"},
};

class ServiceAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(ServiceAnswerTest, JudgesTheAnswer) {
    const AnswerCase& c = GetParam();
    const ServiceAnswer answer = JudgeServiceAnswer(c.kind, c.status, c.body);
    EXPECT_EQ(answer.delivered, c.delivered);
    EXPECT_EQ(answer.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceAnswerTest, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

Channel ChannelFor(ChannelKind kind, const std::string& url) {
    Channel channel;
    channel.kind = kind;
    channel.url = url;
    channel.parts = *SplitUrl(url);
    return channel;
}

TEST(WithoutSecretsTest, TakesOutEverySecretPartOfTheAddress) {
    Channel wecom = ChannelFor(ChannelKind::WeCom,
                               "https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=693a91f6-7xxx-4bc4-97a0-0ec2sifa5aaa");
    EXPECT_EQ(WithoutSecrets("invalid webhook url key=693a91f6-7xxx-4bc4-97a0-0ec2sifa5aaa at cgi-bin/webhook/send", wecom),
              "invalid webhook url key=… at cgi-bin/webhook/send");

    Channel ding = ChannelFor(ChannelKind::DingTalk, "https://oapi.dingtalk.com/robot/send?access_token=abcdef0123456789");
    ding.secret = "SEC0123456789";
    EXPECT_EQ(WithoutSecrets("robot abcdef0123456789 signed SEC0123456789", ding), "robot … signed …");

    Channel bark = ChannelFor(ChannelKind::Bark, "https://api.day.app/Kq9xYzAbCdEf/");
    EXPECT_EQ(WithoutSecrets("no device for Kq9xYzAbCdEf", bark), "no device for …");

    Channel telegram = ChannelFor(ChannelKind::Telegram, "https://api.telegram.org/bot123456:AAH-token_x");
    telegram.chatId = "-1001234567";
    EXPECT_EQ(WithoutSecrets("bot123456:AAH-token_x cannot write to -1001234567", telegram), "… cannot write to …");

    Channel ntfy = ChannelFor(ChannelKind::Ntfy, "https://ntfy.sh/farm_alerts_x7");
    EXPECT_EQ(WithoutSecrets("topic farm_alerts_x7 forbidden", ntfy), "topic … forbidden");
}

}  // namespace
