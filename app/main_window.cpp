#include "main_window.h"

#include <iterator>

#include "globals.h"
#include "program.h"
#include "resource_ids.h"
#include "round_runner.h"
#include "run_control.h"
#include "run_log.h"
#include "run_notices.h"
#include "run_stats.h"
#include "statistics.h"
#include "window_dressing.h"

namespace {

constexpr COLORREF kBlue = RGB(8, 148, 206);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One row per control, front to back. Places are relative to the parent's client area.
constexpr ControlSpec kControls[] = {
    {.name = "图形按钮2", .kind = ControlKind::PictureButton, .x = 377, .y = 0, .width = 33, .height = 23,
     .onClick = OnMinimiseClicked},
    {.name = "图形按钮1", .kind = ControlKind::PictureButton, .x = 411, .y = 0, .width = 33, .height = 23,
     .onClick = OnCloseClicked},
    {.name = "图片框2", .kind = ControlKind::PictureBox, .x = 156, .y = 64, .width = 24, .height = 24,
     .backColor = kWhite, .pictureResource = IDR_MOTTO_ICON},
    {.name = "标签15", .kind = ControlKind::Label, .x = 183, .y = 71, .width = 241, .height = 49,
     .text = "掌握知识不是为了争论不休，不是为了藐视别人，不是为利益、荣誉、权力或者达到某种目的，而是为了用于生活。",
     .font = {12, false}, .textColor = kGrey, .backColor = kWhite, .centerVertically = true, .wordWrap = true},
    {.name = "超级按钮1", .kind = ControlKind::SuperButton, .parent = GoStopFrame, .x = 1, .y = 1, .width = 80,
     .height = 26, .text = "GO!", .font = {16, true}, .textColor = kBlue, .backColor = kWhite,
     .align = TextAlign::Center, .centerVertically = true, .onClick = OnGoStopClicked},
    {.name = "外形框2", .kind = ControlKind::ShapeBox, .x = 344, .y = 136, .width = 82, .height = 28,
     .backColor = kWhite, .lineWidth = 1, .lineColor = kBlue},
    {.name = "标签14", .kind = ControlKind::Label, .x = 176, .y = 40, .width = 112, .height = 16,
     .text = "TarnholdMoney", .font = {14, true}, .textColor = kBlue, .backColor = kWhite, .centerVertically = true},
    {.name = "图片框1", .kind = ControlKind::PictureBox, .parent = AvatarRing, .x = 7, .y = 7, .width = 96,
     .height = 96, .backColor = kWhite, .pictureResource = IDR_AVATAR, .stretchPicture = true},
    {.name = "外形框1", .kind = ControlKind::ShapeBox, .x = 25, .y = 30, .width = 110, .height = 110,
     .backColor = kWhite, .shape = ShapeKind::Circle, .lineWidth = 4, .lineColor = kBlue, .filled = true},
    {.name = "标签13", .kind = ControlKind::Label, .x = 310, .y = 200, .width = 72, .height = 24, .text = "0",
     .font = {24, true}, .textColor = kWhite, .backColor = kBlue, .align = TextAlign::Right, .centerVertically = true},
    {.name = "标签12", .kind = ControlKind::Label, .x = 163, .y = 200, .width = 64, .height = 24, .text = "0",
     .font = {24, true}, .textColor = kWhite, .backColor = kBlue, .align = TextAlign::Right, .centerVertically = true},
    {.name = "标签11", .kind = ControlKind::Label, .x = 12, .y = 200, .width = 72, .height = 24, .text = "0",
     .font = {24, true}, .textColor = kWhite, .backColor = kBlue, .align = TextAlign::Right, .centerVertically = true},
    {.name = "标签10", .kind = ControlKind::Label, .x = 386, .y = 208, .width = 24, .height = 16, .text = "分钟",
     .font = {10, true}, .textColor = kWhite, .backColor = kBlue},
    {.name = "标签9", .kind = ControlKind::Label, .x = 232, .y = 208, .width = 24, .height = 16, .text = "金币",
     .font = {10, true}, .textColor = kWhite, .backColor = kBlue},
    {.name = "标签8", .kind = ControlKind::Label, .x = 88, .y = 208, .width = 16, .height = 16, .text = "局",
     .font = {10, true}, .textColor = kWhite, .backColor = kBlue},
    {.name = "标签7", .kind = ControlKind::Label, .x = 344, .y = 224, .width = 64, .height = 24, .text = "总体用时",
     .font = {14, true}, .textColor = kWhite, .backColor = kBlue},
    {.name = "标签6", .kind = ControlKind::Label, .x = 192, .y = 224, .width = 64, .height = 24, .text = "预计收入",
     .font = {14, true}, .textColor = kWhite, .backColor = kBlue},
    {.name = "标签5", .kind = ControlKind::Label, .x = 40, .y = 224, .width = 64, .height = 24, .text = "已经完成",
     .font = {14, true}, .textColor = kWhite, .backColor = kBlue},
    {.name = "标签4", .kind = ControlKind::Label, .x = 302, .y = 180, .width = 150, .height = 80, .backColor = kBlue},
    {.name = "标签3", .kind = ControlKind::Label, .x = 151, .y = 180, .width = 150, .height = 80, .backColor = kBlue},
    {.name = "标签2", .kind = ControlKind::Label, .x = 0, .y = 180, .width = 150, .height = 80, .backColor = kBlue},
    {.name = "标签1", .kind = ControlKind::Label, .x = 0, .y = 0, .width = 452, .height = 260, .backColor = kWhite},
    {.name = "时钟1", .kind = ControlKind::Timer, .onTick = OnElapsedTick},
    {.name = "loop", .kind = ControlKind::Timer, .onTick = RoundScript},
};
static_assert(std::size(kControls) == kControlCount, "one row per Ctl");

const WindowSpec kMainWindow = {
    .className = L"TarnholdMoney.MainWindow",
    .width = 452,
    .height = 260,
    // Frameless, no caption, minimisable from the taskbar.
    .style = WS_POPUP | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
    .exStyle = WS_EX_APPWINDOW,
    .iconResource = IDI_APP,
    .onCreated = OnWindowCreated,
    .onDestroyed = OnMainWindowDestroyed,
    .onSessionEnding = OnSessionEnding,
    .controls = kControls,
};

}  // namespace

Form MainWindow;

bool LoadMainWindow() { return MainWindow.Load(kMainWindow); }

void OnCloseClicked() {
    if (MainWindow.Caption(GoStopButton) == "STOP!") LogEvent("run ended by the close button");
    StopRun();
    EndProgram(0);
}

void OnMinimiseClicked() { MainWindow.Minimise(); }

void OnSessionEnding() {
    const bool running = MainWindow.Caption(GoStopButton) == "STOP!";
    LogEvent(std::string("Windows is ending the session") + (running ? " during a run" : "") + ": " +
             std::to_string(RunStats->Rounds) + " rounds, " + std::to_string(RunStats->Coins) + " coins, " +
             FormatMinutes(RunStats->Minutes) + " minutes");
    // Everything queued reaches the disk, and notices going out their server, before Windows
    // ends the process.
    FinishNotices();
    CloseRunLog();
}

void OnMainWindowDestroyed() {
    // Closed by the system (Alt+F4, the taskbar, another program) perhaps in the middle of
    // a round: the round must end at its next check, so that the message loop gets to the
    // quit message and the program ends.
    if (MainWindow.Caption(GoStopButton) == "STOP!") LogEvent("run ended: the window was closed");
    StopRun();
}
