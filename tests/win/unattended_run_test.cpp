// The program left running as its users leave it, against the emulator stand-in's window
// in this process: rounds go on while the program is minimised and after "STOP!" then
// "GO!"; a run whose emulator window closes (while a round waits, during the hold, during
// the drag) or whose picture goes ends visibly, with one message, and a later "GO!" on a
// new window goes on counting; a picture in the very top-left corner is clicked.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "file_utils.h"
#include "folder_listing.h"
#include "game_window.h"
#include "main_window.h"
#include "bmp.h"
#include "message_box_watcher.h"
#include "pixel_block.h"
#include "program_process.h"
#include "screen.h"
#include "sprites.h"
#include "stand_in_process.h"
#include "text.h"
#include "unattended_run.h"
#include "wait_until.h"
#include "window_object.h"

namespace {

// The user minimises the program and walks away: rounds are played and counted. "STOP!"
// while the game hangs, then "GO!", and the counters go on. The emulator closed during a
// round's hold ends the run with one message, keeping the counters, and "GO!" on a new
// emulator window goes on from there.
TEST_F(UnattendedRun, GoesOnMinimisedAndAfterStopThenGoAndEndsWhenTheEmulatorClosesDuringTheHold) {
    MessageBoxWatcher boxes(program_.Window(), program_.Id());
    HWND main = program_.Window();
    Go();
    ASSERT_TRUE(program_.Click(MinimiseButton));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }));

    // The game hangs on its lobby once round 1 is over in it, before the program's next
    // click: the program counts the round and its next round waits for the game.
    ASSERT_TRUE(WaitUntil([&] { return standIn_->State().Rounds() == 1; }, kRoundTime));
    standIn_->Hang(true);
    // The round is counted label by label (rounds, then coins): wait for both.
    ASSERT_TRUE(WaitUntil([&] { return Text(RoundsLabel) == "1" && Text(CoinsLabel) == "37"; }))
        << "rounds " << Text(RoundsLabel) << ", coins " << Text(CoinsLabel);
    EXPECT_TRUE(IsIconic(main)) << "counted while minimised";
    WaitForTheRoundToWait();
    EXPECT_EQ(Text(GoStopButton), "STOP!") << "a picture not found is no reason to end the run";

    ShowWindow(main, SW_RESTORE);
    ASSERT_TRUE(WaitUntil([&] { return LooksPainted(main); }));
    ASSERT_TRUE(program_.Click(GoStopButton));  // STOP!
    ASSERT_TRUE(WaitUntil([&] { return Text(GoStopButton) == "GO!"; }));
    double minutesAtStop = Minutes();
    EXPECT_GE(minutesAtStop, 0.1) << "the first run took more than ten seconds";
    standIn_->Hang(false);
    ASSERT_EQ(standIn_->State().CurrentScreen(), Screen::Lobby);

    Go();
    ASSERT_TRUE(WaitUntil([&] { return Text(RoundsLabel) == "2" && Text(CoinsLabel) == "74"; }, kRoundTime))
        << "the second run's round: rounds " << Text(RoundsLabel) << ", coins " << Text(CoinsLabel);
    EXPECT_GT(Minutes(), minutesAtStop) << "the minutes carry on";

    ASSERT_TRUE(WaitUntil([&] { return standIn_->Holding(); }, kRoundTime));
    CloseEmulator();
    ExpectRunEnded(boxes, 1, kNoEmulator);
    EXPECT_EQ(Text(RoundsLabel), "2");
    EXPECT_EQ(Text(CoinsLabel), "74");

    OpenEmulator();
    Go();
    EXPECT_TRUE(WaitUntil([&] { return standIn_->State().CurrentScreen() != Screen::Lobby; }, kRoundTime))
        << "the new window is bound and played";
    CloseProgram();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kNoEmulator});
    EXPECT_EQ(Rejections(), std::vector<std::string>{});
}

// The emulator closed while a round waits for a picture (the game hangs), then during the
// drag: each time the run ends there with one message, and "GO!" binds the next window.
TEST_F(UnattendedRun, EndsWhenTheEmulatorClosesWhileARoundWaitsOrDuringTheDrag) {
    MessageBoxWatcher boxes(program_.Window(), program_.Id());
    standIn_->Hang(true);
    Go();
    WaitForTheRoundToWait();
    EXPECT_EQ(Text(GoStopButton), "STOP!");
    EXPECT_EQ(boxes.BoxesSeen(), 0);
    CloseEmulator();
    ExpectRunEnded(boxes, 1, kNoEmulator);

    OpenEmulator();
    Go();
    ASSERT_TRUE(WaitUntil([&] { return standIn_->Dragging(); }, kRoundTime));
    CloseEmulator();
    ExpectRunEnded(boxes, 2, kNoEmulator);
    EXPECT_EQ(Text(RoundsLabel), "0");

    OpenEmulator();
    Go();
    EXPECT_TRUE(WaitUntil([&] { return standIn_->State().CurrentScreen() != Screen::Lobby; }, kRoundTime));
    CloseProgram();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kNoEmulator, kNoEmulator})) << "one message each time";
    EXPECT_EQ(Rejections(), std::vector<std::string>{});
}

// A template removed during a run is found missing at its probe and ends the run; "GO!"
// then names it at once.
TEST_F(UnattendedRun, APictureRemovedDuringTheRunEndsItAtItsProbe) {
    const std::string missing = "缺少图片文件：Bin\\Img\\105603.bmp";
    MessageBoxWatcher boxes(program_.Window(), program_.Id());
    Go();
    ASSERT_TRUE(DeleteFileW((program_ / L"Bin\\Img\\105603.bmp").c_str()));
    ExpectRunEnded(boxes, 1, missing);
    EXPECT_EQ(standIn_->State().CurrentScreen(), Screen::Result) << "played up to its probe of template 3";

    ASSERT_TRUE(program_.Click(GoStopButton));
    EXPECT_TRUE(WaitUntil([&] { return boxes.BoxesSeen() == 2; }));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{missing, missing})) << "GO! names it too";
    EXPECT_EQ(Text(GoStopButton), "GO!");
    EXPECT_EQ(standIn_->State().CurrentScreen(), Screen::Result);
    CloseProgram();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{missing, missing}));
}

// An emulator window whose screen shows template 1 in its very top-left corner, and
// records the clicks it gets there.
class CornerWindow {
public:
    CornerWindow() {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TarnholdMoney.CornerTest";
            return RegisterClassW(&wc) != 0;
        }();
        if (registered)
            hwnd_ = CreateWindowExW(0, L"TarnholdMoney.CornerTest", L"夜神模拟器", WS_POPUP | WS_VISIBLE, 0, 0, 400, 240,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), this);
    }
    ~CornerWindow() { DestroyWindow(hwnd_); }
    CornerWindow(const CornerWindow&) = delete;
    CornerWindow& operator=(const CornerWindow&) = delete;
    HWND Handle() const { return hwnd_; }
    std::vector<std::string> clicks;

private:
    void Paint(HDC dc) const {
        RECT all{0, 0, 400, 240};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        sprites_.Draw(dc, 1, 0, 0);
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = WindowObject<CornerWindow>(hwnd, msg, lParam);
        switch (msg) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd, &ps);
                self->Paint(dc);
                EndPaint(hwnd, &ps);
                return 0;
            }
            case WM_PRINTCLIENT: self->Paint(reinterpret_cast<HDC>(wParam)); return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
                self->clicks.push_back(std::string(msg == WM_LBUTTONDOWN ? "down" : "up") + " at " +
                                       std::to_string(GET_X_LPARAM(lParam)) + ", " + std::to_string(GET_Y_LPARAM(lParam)));
                return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    SpriteSheet sprites_;
    HWND hwnd_ = nullptr;
};

// The component reports a picture in the top-left corner at (0, 0), index 0: found, and
// clicked there (step 4 and step 6 of the round, both on template 1).
TEST_F(UnattendedRun, APictureInTheVeryTopLeftCornerIsClicked) {
    CloseEmulator();
    CornerWindow corner;
    ASSERT_NE(corner.Handle(), nullptr);
    Go();
    EXPECT_TRUE(WaitUntil([&] { return corner.clicks.size() >= 4; }));
    std::vector<std::string> expected = {"down at 0, 0", "up at 0, 0", "down at 0, 0", "up at 0, 0"};
    EXPECT_EQ(corner.clicks, expected);
    EXPECT_EQ(Text(GoStopButton), "STOP!") << "the round waits for template 2";
    CloseProgram();
}

}  // namespace

// The morning's record: start, GO! with the window bound and its screen, sleep held off,
// each round with its coins and length, STOP!, a second GO!, the run ended by the closed
// emulator, exit; in this order.
TEST_F(UnattendedRun, TheLogTellsTheNightInOrder) {
    MessageBoxWatcher boxes(program_.Window(), program_.Id());
    char handle[32];
    snprintf(handle, sizeof handle, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(standIn_->Handle())));
    const std::string go =
        std::string("GO! window ") + handle + " \"夜神模拟器\", screen 1600×900 pixels, display scale 100 %";
    Go();
    // The game hangs once round 2 is over in it: "STOP!" then ends the run before a third
    // round can move the game on, however long the click takes to land (the round's last
    // pause is only 3 s).
    ASSERT_TRUE(WaitUntil([&] { return standIn_->State().Rounds() == 2; }, 2 * kRoundTime));
    standIn_->Hang(true);
    ASSERT_TRUE(WaitUntil([&] { return Text(RoundsLabel) == "2" && Text(CoinsLabel) == "74"; }));
    ASSERT_TRUE(program_.Click(GoStopButton));  // STOP!
    ASSERT_TRUE(WaitUntil([&] { return Text(GoStopButton) == "GO!"; }));
    standIn_->Hang(false);
    ASSERT_EQ(standIn_->State().CurrentScreen(), Screen::Lobby);
    Go();
    ASSERT_TRUE(WaitUntil([&] { return standIn_->Holding(); }, kRoundTime));
    CloseEmulator();
    ExpectRunEnded(boxes, 1, kNoEmulator);
    CloseProgram();

    std::vector<std::string> lines = LogLines(program_ / L"Log\\TarnholdMoney.log");
    ASSERT_EQ(lines.size(), 10u) << testing::PrintToString(lines);
    EXPECT_TRUE(StartsWith(lines[0], "TarnholdMoney ") && lines[0].ends_with(" started")) << lines[0];
    EXPECT_EQ(lines[1], go);
    EXPECT_EQ(lines[2], "sleep held off while the run runs");
    EXPECT_TRUE(StartsWith(lines[3], "round 1 finished: 37 coins so far, took ")) << lines[3];
    EXPECT_TRUE(StartsWith(lines[4], "round 2 finished: 74 coins so far, took ")) << lines[4];
    EXPECT_EQ(lines[5], "STOP!");
    EXPECT_EQ(lines[6], go);
    EXPECT_EQ(lines[7], "sleep held off while the run runs");
    EXPECT_EQ(lines[8], "run ended: the emulator window is gone");
    EXPECT_EQ(lines[9], "exit");
}

// A file named "Log" where the log's folder would be: no log can be written, the title
// says so, and the rounds are played and counted as ever.
class UnattendedRunWithoutLog : public UnattendedRun {
protected:
    void PrepareFolder() override {
        const char text[] = "not a folder";
        ASSERT_TRUE(WriteWholeFile(program_ / L"Log", text, sizeof text - 1));
    }
};

TEST_F(UnattendedRunWithoutLog, RoundsArePlayedAndTheTitleSaysTheLogIsLost) {
    wchar_t title[128] = {};
    GetWindowTextW(program_.Window(), title, 128);
    EXPECT_EQ(Narrow(title), "TarnholdMoney（日志无法写入）");
    Go();
    EXPECT_TRUE(WaitUntil([&] { return Text(RoundsLabel) == "1" && Text(CoinsLabel) == "37"; }, kRoundTime));
    CloseProgram();
}

// A settings file (UTF-8 with its mark, as Notepad saves it) with a stall limit of three
// seconds.
class UnattendedRunWithStallLimit : public UnattendedRun {
protected:
    void PrepareFolder() override {
        const std::string text = "\xEF\xBB\xBF[run]\r\nstall_minutes=0.05\r\n";
        ASSERT_TRUE(WriteWholeFile(program_ / L"TarnholdMoney.ini", text.data(), text.size()));
    }
};

// The game hangs on its lobby: the wait for template 2 passes the limit, the title tells
// it, and the saved screen is the stand-in's as the search sees it; once the game moves
// on, the round is counted, the title comes back and the log tells how long it lasted.
TEST_F(UnattendedRunWithStallLimit, AStalledWaitShowsInTheTitleSavesTheScreenAndEndsWhenThePictureShows) {
    const std::string title = Title();
    Go();
    ASSERT_TRUE(WaitUntil([&] { return standIn_->State().Rounds() == 1; }, kRoundTime));
    standIn_->Hang(true);
    ASSERT_TRUE(WaitUntil([&] { return Title() == "TarnholdMoney – 等待 105602 已 0 分钟"; }, kRoundTime)) << Title();
    ASSERT_TRUE(WaitUntil([&] { return StuckScreens().size() == 1; }));
    EXPECT_EQ(Text(GoStopButton), "STOP!") << "the run goes on";

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(WaitUntil([&] {
        bytes = ReadWholeFile(program_ / (L"Log\\" + StuckScreens()[0]));
        return engine::DecodeBmp(bytes).has_value();
    }));
    engine::Image saved = *engine::DecodeBmp(bytes);
    RECT client;
    GetClientRect(standIn_->Handle(), &client);
    ASSERT_EQ(saved.width, client.right);
    ASSERT_EQ(saved.height, client.bottom);
    PixelBlock screen(standIn_->Handle(), 0, 0, client.right, client.bottom);
    int differing = 0;
    RECT where{saved.width, saved.height, 0, 0};
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x) {
            COLORREF c = screen.At(x, y);
            const engine::Pixel rgb = (GetRValue(c) << 16u) | (GetGValue(c) << 8u) | GetBValue(c);
            if ((saved.at(x, y) & 0xFFFFFFu) == rgb) continue;
            ++differing;
            where = {std::min<LONG>(where.left, x), std::min<LONG>(where.top, y), std::max<LONG>(where.right, x + 1),
                     std::max<LONG>(where.bottom, y + 1)};
        }
    EXPECT_EQ(differing, 0) << "pixels of the saved screen that differ from the stand-in's, within (" << where.left
                            << ", " << where.top << ")-(" << where.right << ", " << where.bottom << ")";

    // The game moves on: its lobby is clicked through to the screen of template 2.
    standIn_->Hang(false);
    standIn_->ClickPicture();
    standIn_->ClickPicture();
    ASSERT_TRUE(WaitUntil([&] { return Text(RoundsLabel) == "2" && Text(CoinsLabel) == "74"; }, kRoundTime));
    EXPECT_EQ(Title(), title) << "the title came back";
    CloseProgram();
    std::vector<std::string> lines = LogLines(program_ / L"Log\\TarnholdMoney.log");
    auto has = [&](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return StartsWith(l, start); });
    };
    EXPECT_TRUE(has("stall: waiting for 105602 for ")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("stuck screen saved as Log\\stuck-")) << testing::PrintToString(lines);
    EXPECT_TRUE(has("stall over: 105602 showed after ")) << testing::PrintToString(lines);
}

// Two stand-ins titled "夜神模拟器" side by side and copies of the program in one folder
// below them: each copy binds a stand-in of its own and both farm, each stand-in counting
// the rounds its own copy's window shows; a third copy finds none free, until a copy ends
// and leaves its window to the next "GO!".
TEST(OneCopyPerEmulator, EachCopyBindsAStandInOfItsOwn) {
    ProgramProcess first(BuildOutput(TARNHOLD_EXE), BuildOutput(CORE_DLL));
    ASSERT_TRUE(WriteStandInTemplates(first));
    // Each stand-in in a process of its own, as every emulator instance is: its window takes
    // the copy's clicks however busy this thread and the other stand-in are. (Two stand-ins
    // on this thread, under emulation, once took a copy's click only after the round's pause
    // had passed; the copy saw the old screen still and clicked it again, and its round
    // waited for ever.) Their logs tell the rounds they finished.
    const std::wstring leftLog = first / L"left.log", rightLog = first / L"right.log";
    StandInProcess left(BuildOutput(EMULATOR_EXE), L"--log \"" + leftLog + L"\"");
    StandInProcess right(BuildOutput(EMULATOR_EXE), L"--log \"" + rightLog + L"\"");
    ASSERT_TRUE(left.MoveTo(0, 0) && right.MoveTo(1640, 0));
    auto second = std::make_unique<ProgramProcess>(ProgramProcess::InPlace{first.Folder()});
    ProgramProcess third(ProgramProcess::InPlace{first.Folder()});
    ASSERT_TRUE(first.Start() && first.MoveTo(0, 1000));
    ASSERT_TRUE(second->Start() && second->MoveTo(600, 1000));
    ASSERT_TRUE(third.Start() && third.MoveTo(1200, 1000));

    auto go = [](const ProgramProcess& program) {
        return program.Click(GoStopButton) && WaitUntil([&] { return program.Text(GoStopButton) == "STOP!"; });
    };
    ASSERT_TRUE(go(first));
    ASSERT_TRUE(go(*second));
    {
        MessageBoxWatcher boxes(third.Window(), third.Id());
        ASSERT_TRUE(third.Click(GoStopButton));
        EXPECT_TRUE(WaitUntil([&] { return boxes.BoxesSeen() == 1; })) << "no stand-in left for a third copy";
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kNoEmulator});
    }
    EXPECT_EQ(third.Text(GoStopButton), "GO!");

    // Which stand-in each copy bound: the one whose game moves with the copy's counts.
    auto logs = [&] {
        std::ostringstream out;
        out << "left stand-in: " << testing::PrintToString(StandInLog(leftLog)) << "\n";
        out << "right stand-in: " << testing::PrintToString(StandInLog(rightLog)) << "\n";
        for (const std::wstring& name : FileNamesIn(first / L"Log"))
            out << Narrow(name) << ": " << testing::PrintToString(LogLines(first / (L"Log\\" + name))) << "\n";
        return out.str();
    };
    ASSERT_TRUE(WaitUntil([&] { return FinishedRounds(leftLog) >= 1 && FinishedRounds(rightLog) >= 1; }, 2 * kRoundTime))
        << "both stand-ins are played\n"
        << logs();
    auto countsMatch = [&](const ProgramProcess& a, const ProgramProcess& b) {
        const std::string l = std::to_string(FinishedRounds(leftLog)), r = std::to_string(FinishedRounds(rightLog));
        return (a.Text(RoundsLabel) == l && b.Text(RoundsLabel) == r) ||
               (a.Text(RoundsLabel) == r && b.Text(RoundsLabel) == l);
    };
    EXPECT_TRUE(WaitUntil([&] { return countsMatch(first, *second); }, kRoundTime))
        << first.Text(RoundsLabel) << " and " << second->Text(RoundsLabel) << " rounds in the windows, "
        << FinishedRounds(leftLog) << " and " << FinishedRounds(rightLog) << " in the stand-ins";
    EXPECT_EQ(FileNamesIn(first / L"Log").size(), 3u) << "TarnholdMoney.log, TarnholdMoney-2.log, TarnholdMoney-3.log";

    // The second copy ends as a crash would: its window is free for the third. It ends
    // just after it counted a round, in the round's last pause, when its stand-in is back
    // in its lobby (the round's last click is in the stand-in's queue already), so that
    // the third copy's round starts where a round starts.
    const std::string counted = second->Text(RoundsLabel);
    ASSERT_TRUE(WaitUntil([&] { return second->Text(RoundsLabel) != counted; }, 2 * kRoundTime))
        << "the second copy counts another round";
    const int secondRounds = std::atoi(second->Text(RoundsLabel).c_str());
    second.reset();
    // Its stand-in takes that last click, then sits in its lobby.
    EXPECT_TRUE(WaitUntil([&] { return std::max(FinishedRounds(leftLog), FinishedRounds(rightLog)) >= secondRounds; }))
        << logs();
    const int leftRounds = FinishedRounds(leftLog), rightRounds = FinishedRounds(rightLog);
    ASSERT_TRUE(go(third));
    EXPECT_TRUE(WaitUntil([&] { return third.Text(RoundsLabel) == "1"; }, 2 * kRoundTime));
    EXPECT_TRUE(WaitUntil([&] { return FinishedRounds(leftLog) > leftRounds && FinishedRounds(rightLog) > rightRounds; },
                          2 * kRoundTime))
        << "both stand-ins are played on";
}

// "--window" names the emulator window to bind: the copy plays the stand-in with that
// title and leaves the one with the usual title alone.
TEST(OneCopyPerEmulator, TheWindowOptionBindsTheWindowWithThatTitle) {
    ProgramProcess program(BuildOutput(TARNHOLD_EXE), BuildOutput(CORE_DLL));
    ASSERT_TRUE(WriteStandInTemplates(program));
    StandIn usual(program / L"usual.log", 0), named(program / L"named.log", 1640);
    ASSERT_TRUE(SetWindowTextW(named.Handle(), L"夜神模拟器2"));
    ASSERT_TRUE(program.Start(L"--window 夜神模拟器2") && program.MoveTo(0, 1000));
    ASSERT_TRUE(program.Click(GoStopButton));
    EXPECT_TRUE(WaitUntil([&] { return named.State().Rounds() == 1 && program.Text(RoundsLabel) == "1"; }, kRoundTime));
    EXPECT_EQ(usual.State().CurrentScreen(), Screen::Lobby) << "never clicked";
    EXPECT_EQ(usual.State().Rounds(), 0);
}
