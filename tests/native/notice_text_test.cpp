// The notices' words: each kind's text and title as a phone's lock screen shows them.
#include "notice_text.h"

#include <gtest/gtest.h>

namespace {

Notice Filled(NoticeKind kind) {
    Notice notice;
    notice.kind = kind;
    notice.windowTitle = "夜神模拟器";
    notice.templateName = "105602";
    notice.waitedSeconds = 659;  // 10 minutes 59 seconds: shown as 10
    notice.rounds = 12;
    notice.coins = 444;
    notice.minutes = 95;
    notice.localTime = "2026-12-16 03:15";
    notice.cause = "模拟器窗口已关闭";
    return notice;
}

TEST(NoticeText, EachKindReads) {
    struct Case {
        NoticeKind kind;
        const char* text;
        const char* title;
        const char* event;
    };
    const Case cases[] = {
        {NoticeKind::StallBegan,
         "TarnholdMoney：等待 105602 已 10 分钟（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n2026-12-16 03:15",
         "TarnholdMoney：卡住了", "stall_began"},
        {NoticeKind::StallOver,
         "TarnholdMoney：105602 已出现，卡住 10 分钟（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n2026-12-16 03:15",
         "TarnholdMoney：恢复了", "stall_over"},
        {NoticeKind::Fault,
         "TarnholdMoney：运行因故障结束：模拟器窗口已关闭（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n"
         "2026-12-16 03:15",
         "TarnholdMoney：运行已结束", "fault"},
        {NoticeKind::Progress,
         "TarnholdMoney：运行正常（夜神模拟器）\n已完成 12 局，金币 444，用时 95 分钟\n2026-12-16 03:15",
         "TarnholdMoney：进度", "progress"},
        {NoticeKind::Test, "TarnholdMoney：测试消息，通知设置可用（夜神模拟器）\n2026-12-16 03:15",
         "TarnholdMoney：测试消息", "test"},
    };
    for (const Case& c : cases) {
        const Notice notice = Filled(c.kind);
        EXPECT_EQ(NoticeText(notice), c.text);
        EXPECT_EQ(NoticeTitle(notice), c.title);
        EXPECT_EQ(std::string(NoticeEventName(c.kind)), c.event);
    }
}

// A cause or title that itself looks like a placeholder is shown as written, not filled.
TEST(NoticeText, ValuesAreNotReadAsPlaceholders) {
    Notice notice = Filled(NoticeKind::Fault);
    notice.cause = "{rounds} 模板 {template} 缺失";
    notice.windowTitle = "{coins}";
    EXPECT_EQ(NoticeText(notice),
              "TarnholdMoney：运行因故障结束：{rounds} 模板 {template} 缺失（{coins}）\n已完成 12 局，金币 444，用时 95 分钟\n"
              "2026-12-16 03:15");
}

TEST(NoticeText, WithoutWindowOrTimeTheirPartsAreLeftOut) {
    Notice notice = Filled(NoticeKind::StallBegan);
    notice.windowTitle.clear();
    notice.localTime.clear();
    notice.waitedSeconds = 59;  // under a minute: in seconds
    EXPECT_EQ(NoticeText(notice), "TarnholdMoney：等待 105602 已 59 秒\n已完成 12 局，金币 444，用时 95 分钟");
}

}  // namespace
