// The emulator stand-in as the program meets it: the program's own round script plays it
// through posted mouse messages, finding the template files (written by the executable)
// in the window's pixels as the component would; window-DC capture and PrintWindow show
// the same picture on every screen; wrong input is rejected and logged; and the
// executable runs on its own from another process, as in the demo.
#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib.h"
#include "file_utils.h"
#include "game_window.h"
#include "plugin_wrapper.h"
#include "probe_reply.h"
#include "round_script.h"
#include "scoped.h"
#include "screen.h"
#include "stand_in_process.h"
#include "text.h"
#include "wait_until.h"

namespace {

// As long as any wait of the suite: a child process on a loaded machine can take that long
// to end.
constexpr DWORD kChildExit = 30000;

// ---- Pixels --------------------------------------------------------------------------

// A template file as Windows itself decodes it, with the depth the file declares.
struct TemplatePicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

TemplatePicture LoadTemplate(const std::wstring& path) {
    TemplatePicture picture;
    ScopedBitmap bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    DIBSECTION section{};
    if (!bitmap.Get() || !GetObjectW(bitmap, sizeof section, &section)) return picture;
    picture.width = section.dsBm.bmWidth;
    picture.height = section.dsBm.bmHeight;
    picture.bitsPerPixel = section.dsBm.bmBitsPixel;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, picture.width, -picture.height, 1, 32, BI_RGB};
    ScopedGetDc screen(nullptr);
    GetDIBits(screen, bitmap, 0, picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS);
    return picture;
}

// The client area as the component's window-DC capture sees it, or as PrintWindow gets
// it (WM_PRINT, then WM_PRINTCLIENT).
enum class Capture { WindowDc, PrintWindow };
std::unique_ptr<Dib> CaptureClient(HWND hwnd, Capture how) {
    auto dib = std::make_unique<Dib>(kClientWidth, kClientHeight);
    ScopedGetDc window(hwnd);
    ScopedMemoryDc memory(window);
    ScopedSelect select(memory, dib->Bitmap());
    if (how == Capture::WindowDc)
        BitBlt(memory, 0, 0, kClientWidth, kClientHeight, window, 0, 0, SRCCOPY);
    else
        PrintWindow(hwnd, memory, PW_CLIENTONLY);
    GdiFlush();
    return dib;
}

int CountDifferentPixels(const Dib& a, const Dib& b) {
    int different = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) different += a.Pixel(x, y) != b.Pixel(x, y);
    return different;
}

// Every place where the picture shows pixel for pixel.
std::vector<GamePoint> FindExactly(const Dib& screen, const TemplatePicture& picture) {
    std::vector<GamePoint> found;
    for (int y = 0; y + picture.height <= screen.Height(); ++y) {
        for (int x = 0; x + picture.width <= screen.Width(); ++x) {
            bool same = true;
            for (int ty = 0; same && ty < picture.height; ++ty)
                for (int tx = 0; same && tx < picture.width; ++tx) same = screen.Pixel(x + tx, y + ty) == picture.At(tx, ty);
            if (same) found.push_back({x, y});
        }
    }
    return found;
}

// The stand-in's window, read through its window DC, shows the lobby's start button
// (template 1) in one place.
bool ShowsTheLobby(HWND hwnd, const TemplatePicture& startButton) {
    return FindExactly(*CaptureClient(hwnd, Capture::WindowDc), startButton).size() == 1;
}

std::string Describe(const std::vector<GamePoint>& points) {
    std::string text;
    for (GamePoint point : points) text += ::Describe(point) + " ";
    return text.empty() ? "nowhere" : text;
}

// The four template files, written once by the executable into Bin\Img of a run folder
// laid out as the program's.
class Templates {
public:
    static const Templates& Get() {
        static Templates templates;
        return templates;
    }
    const TemplatePicture& Picture(int number) const { return pictures_[number - 1]; }
    const std::wstring& RunFolder() const { return folder_.Path(); }
    long exitCode = -1;

private:
    Templates() : folder_(L"tarnhold-templates") {
        std::wstring images = folder_ / L"Bin\\Img";
        CreateDirectoryW((folder_ / L"Bin").c_str(), nullptr);
        StandInProcess writer(BuildOutput(EMULATOR_EXE), L"--write-templates \"" + images + L"\"");
        exitCode = writer.Wait(kChildExit);
        for (int number = 1; number <= kTemplateCount; ++number)
            pictures_.push_back(LoadTemplate(images + L"\\" + Widen(TemplateFileName(number))));
    }
    ScratchFolder folder_;
    std::vector<TemplatePicture> pictures_;
};

// ---- The program's round -------------------------------------------------------------

// Plays the program's round script on a stand-in window with every wait at a tenth of its
// time (the stand-in's hold shortened to match), running `observe` after each dispatch
// of the window's messages. Counts the rounds the script counts; a template that stays
// missing through 30 s of probing ends the round as "STOP!" would. (Only the waits are
// scaled: a stand-in of another process may take its time to show the next screen, and a
// count of probes, 10 ms apart, would give it a few hundred milliseconds.)
class ScaledWorld : public RoundWorld {
public:
    static constexpr int kTimeScale = 10;
    static constexpr uint32_t kHoldMilliseconds = 300;  // the script holds 4000 / 10

    int32_t stopFlag = 0;
    uint32_t run = 1;
    int roundsCounted = 0;
    std::function<void()> observe = [] {};
    // Once set, no more input is sent and the round ends at its next stop check.
    bool holdStill = false;

    void Play() { PlayRound(*this, {stopFlag, run}); }
    void PacedWait(int32_t milliseconds) override { Pump(milliseconds / kTimeScale); }
    void PumpMessages() override { Pump(0); }
    void SetLoopPeriod(uint32_t) override {}
    void CountRound() override { ++roundsCounted; }
    // The stand-in's window lives as long as the test.
    bool EmulatorWindowExists() override { return true; }
    bool TemplateReadable(int) override { return true; }
    void EndRun(RunFault, int) override { stopFlag = 1; }
    void Pump(int milliseconds) {
        PumpFor(milliseconds);
        observe();
        if (holdStill) stopFlag = 1;
    }

protected:
    bool Found(bool found) {
        if (found) {
            missingSince_ = 0;
        } else if (missingSince_ == 0) {
            missingSince_ = GetTickCount64();
        } else if (GetTickCount64() - missingSince_ > kGiveUpMilliseconds) {
            stopFlag = 1;
        }
        return found;
    }

private:
    static constexpr ULONGLONG kGiveUpMilliseconds = 30000;
    ULONGLONG missingSince_ = 0;  // when the template now probed for was first missed
};

// The round as the component in "windows" mode plays it: MoveTo, LeftDown, LeftUp and
// LeftClick become posted mouse messages at the pointer's place, and a probe finds the
// template file's pixels in a window-DC capture.
class PostingWorld : public ScaledWorld {
public:
    explicit PostingWorld(HWND target) : target_(target) {}

    bool ProbeTemplate(int which, TemplatePoint& point) override {
        Pump(0);
        std::vector<GamePoint> found = FindExactly(*CaptureClient(target_, Capture::WindowDc), Templates::Get().Picture(which));
        // The top-left corner, as the component reports it.
        point = found.size() == 1 ? TemplatePoint{found[0].x, found[0].y} : TemplatePoint{-1, -1};
        return Found(found.size() == 1);
    }
    void MoveTo(int32_t x, int32_t y) override {
        at_ = MAKELPARAM(x, y);
        Post(WM_MOUSEMOVE, down_ ? MK_LBUTTON : 0);
    }
    void LeftClick() override {
        LeftDown();
        LeftUp();
    }
    void LeftDown() override {
        down_ = true;
        Post(WM_LBUTTONDOWN, MK_LBUTTON);
    }
    void LeftUp() override {
        down_ = false;
        Post(WM_LBUTTONUP, 0);
    }

private:
    void Post(UINT msg, WPARAM flags) {
        if (!holdStill) PostMessageW(target_, msg, flags, at_);
    }

    HWND target_;
    LPARAM at_ = 0;
    bool down_ = false;
};

// The round through our automation component, with the program's own arguments.
class ComponentWorld : public ScaledWorld {
public:
    explicit ComponentWorld(PluginWrapper& plugin) : plugin_(plugin) {}

    bool ProbeTemplate(int which, TemplatePoint& point) override {
        Pump(0);
        std::string picture = TemplatePath(Narrow(Templates::Get().RunFolder()), which);
        return Found(ReadProbeReply(plugin_.FindPicE(0, 0, kClientWidth, kClientHeight, picture, "203040", 0.8, 0), point));
    }
    void MoveTo(int32_t x, int32_t y) override { plugin_.MoveTo(x, y); }
    void LeftClick() override { plugin_.LeftClick(); }
    void LeftDown() override { plugin_.LeftDown(); }
    void LeftUp() override { plugin_.LeftUp(); }

private:
    PluginWrapper& plugin_;
};

// The stand-in's window in this process, with a short hold and a log file.
class StandInWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Templates::Get().exitCode, 0);
        StandInOptions options;
        options.logPath = Narrow(logFile_);
        options.holdMilliseconds = ScaledWorld::kHoldMilliseconds;
        window_ = std::make_unique<GameWindow>(options, false);
        ASSERT_TRUE(window_->Create(0, 0));
        ASSERT_TRUE(WaitUntil([&] { return ShowsTheLobby(Hwnd(), Templates::Get().Picture(1)); }));
    }
    HWND Hwnd() const { return window_->Handle(); }
    Screen CurrentScreen() const { return window_->State().CurrentScreen(); }

    // Both captures equal, and each template shows exactly where the screen says.
    std::string CheckPicture() {
        std::unique_ptr<Dib> windowDc = CaptureClient(Hwnd(), Capture::WindowDc);
        std::unique_ptr<Dib> printed = CaptureClient(Hwnd(), Capture::PrintWindow);
        std::string problems;
        std::string screen = ScreenName(CurrentScreen());
        if (int different = CountDifferentPixels(*windowDc, *printed))
            problems += screen + ": PrintWindow differs from the window DC in " + std::to_string(different) + " pixels\n";
        std::optional<Placement> shown = ShownTemplate(CurrentScreen());
        for (int number = 1; number <= kTemplateCount; ++number) {
            std::vector<GamePoint> expected;
            if (shown && shown->number == number) expected.push_back({shown->rect.left, shown->rect.top});
            for (const Dib* capture : {windowDc.get(), printed.get()}) {
                std::vector<GamePoint> found = FindExactly(*capture, Templates::Get().Picture(number));
                if (found != expected)
                    problems += screen + ": template " + std::to_string(number) + " expected at " + Describe(expected) +
                                "found at " + Describe(found) + (capture == printed.get() ? " (PrintWindow)\n" : "\n");
            }
        }
        return problems;
    }

    // Plays the program's round until the stand-in shows `screen`, then sends nothing more.
    void Reach(Screen screen) {
        PostingWorld world(Hwnd());
        world.observe = [&] { world.holdStill = world.holdStill || CurrentScreen() == screen; };
        world.observe();
        if (!world.holdStill) world.Play();
        ASSERT_EQ(CurrentScreen(), screen);
    }

    ScratchFolder folder_{L"tarnhold-standin"};
    std::wstring logFile_ = folder_ / L"standin.log";
    std::unique_ptr<GameWindow> window_;
};

TEST_F(StandInWindow, IsTheEmulatorsWindowAsTheProgramFindsIt) {
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, nullptr, L"夜神模拟器"), Hwnd());
    RECT client;
    GetClientRect(Hwnd(), &client);
    EXPECT_EQ(client.right - client.left, kClientWidth);
    EXPECT_EQ(client.bottom - client.top, kClientHeight);
    EXPECT_EQ(GetWindow(Hwnd(), GW_CHILD), nullptr) << "posted input must land on the window itself";
    EXPECT_TRUE(IsWindowVisible(Hwnd()));
}

TEST_F(StandInWindow, TheProgramsRoundPlaysTwiceAndEveryScreenShowsItsTemplates) {
    PostingWorld world(Hwnd());
    std::set<Screen> checked;
    std::string problems;
    world.observe = [&] {
        if (checked.insert(CurrentScreen()).second) problems += CheckPicture();
    };
    world.observe();
    world.Play();
    world.Play();

    EXPECT_EQ(problems, "");
    EXPECT_EQ(checked.size(), 9u) << "every screen was seen";
    EXPECT_EQ(world.roundsCounted, 2);
    EXPECT_EQ(window_->State().Rounds(), 2);

    // The log: what moved the game from one screen to the next, up to the first colon.
    std::vector<std::string> expected = {"started"};
    for (const char* round : {"round 1 finished", "round 2 finished"}) {
        for (const char* step : {"lobby -> ready", "ready -> intro", "intro -> aiming", "aiming -> result",
                                 "result -> popup", "popup -> claim", "claim -> reward", "reward", "reward", "reward",
                                 "reward -> finish", "finish -> lobby", round})
            expected.push_back(step);
    }
    std::vector<std::string> steps;
    for (const std::string& line : StandInLog(logFile_)) steps.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(steps, expected);
}

// Our automation component, created and bound as the program does it, plays the program's
// round on the stand-in: its fuzzy search finds the templates (at times a pixel or a few
// beside them, where the plates still take the click) and its posted input moves the game.
TEST_F(StandInWindow, OurComponentPlaysTheProgramsRoundOnIt) {
    std::wstring core = Templates::Get().RunFolder() + L"\\Bin\\core.dll";
    ASSERT_TRUE(CopyInto(BuildOutput(CORE_DLL), core));
    struct Ole {
        Ole() { OleInitialize(nullptr); }
        ~Ole() { OleUninitialize(); }
    } ole;
    PluginWrapper plugin;
    ASSERT_EQ(plugin.CreatePlugin(Narrow(core)), 1);
    ASSERT_EQ(plugin.BindWindow(static_cast<int32_t>(reinterpret_cast<intptr_t>(Hwnd())), "gdi2", "windows", "windows", 0), 1);
    ComponentWorld world(plugin);
    world.Play();
    world.Play();

    EXPECT_EQ(world.roundsCounted, 2);
    EXPECT_EQ(window_->State().Rounds(), 2);
    std::vector<std::string> lines = StandInLog(logFile_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "round 2 finished");
    for (const std::string& line : lines) EXPECT_EQ(line.find("rejected"), std::string::npos) << line;
}

struct WrongPostedInput {
    const char* name;
    Screen screen;
    // The input, given the stand-in's game to wait for what it has taken.
    std::function<void(PostingWorld&, const Game&)> input;
    const char* reason;
};

const WrongPostedInput kWrongPostedInputs[] = {
    {"ClickBesideTheStartButton", Screen::Lobby,
     [](PostingWorld& w, const Game&) {
         w.MoveTo(240, 690);
         w.LeftClick();
     },
     "misses template 1"},
    {"ShortHold", Screen::Intro,
     // Released as soon as the game has the button down: the hold is as short as the
     // messages between, far under the threshold however loaded the machine.
     [](PostingWorld& w, const Game& game) {
         w.MoveTo(kHoldPoint.x, kHoldPoint.y);
         w.LeftDown();
         EXPECT_TRUE(WaitUntil([&] { return game.ButtonDown(); })) << "the game took the press";
         w.LeftUp();
     },
     "is shorter than 300 ms"},
    {"DragEndingElsewhere", Screen::Aiming,
     [](PostingWorld& w, const Game&) {
         w.MoveTo(kDragStart.x, kDragStart.y);
         w.LeftDown();
         w.MoveTo(1300, 300);
         w.LeftUp();
     },
     "does not end at (1230, 360)"},
    {"ClickBesideTheCross", Screen::Popup,
     [](PostingWorld& w, const Game&) {
         w.MoveTo(kCloseCross.x - 30, kCloseCross.y);
         w.LeftClick();
     },
     "misses the close cross"},
    {"ClickBesideTheChest", Screen::Reward,
     [](PostingWorld& w, const Game&) {
         w.MoveTo(395, 600);
         w.LeftClick();
     },
     "misses template 4"},
};

void PrintTo(const WrongPostedInput& c, std::ostream* out) { *out << c.name; }

class StandInRejects : public StandInWindow, public testing::WithParamInterface<WrongPostedInput> {};

TEST_P(StandInRejects, WrongInputAndSaysSoInItsLog) {
    const WrongPostedInput& c = GetParam();
    Reach(c.screen);
    PostingWorld world(Hwnd());
    c.input(world, window_->State());
    // The log's last line is the rejection once the stand-in has taken the input.
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<std::string> lines = StandInLog(logFile_);
        return !lines.empty() && lines.back().rfind("rejected on ", 0) == 0;
    })) << testing::PrintToString(StandInLog(logFile_));

    EXPECT_EQ(CurrentScreen(), c.screen);
    EXPECT_EQ(window_->State().ChestClicksSoFar(), 0);
    std::vector<std::string> lines = StandInLog(logFile_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(std::string("rejected on ") + ScreenName(c.screen), 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
    EXPECT_EQ(CheckPicture(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, StandInRejects, testing::ValuesIn(kWrongPostedInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The executable on its own -------------------------------------------------------

TEST(StandInExecutable, WritesFourDistinct24BitTemplates) {
    const Templates& templates = Templates::Get();
    ASSERT_EQ(templates.exitCode, 0);
    std::set<std::vector<uint32_t>> distinct;
    for (int number = 1; number <= kTemplateCount; ++number) {
        const TemplatePicture& picture = templates.Picture(number);
        EXPECT_EQ(picture.bitsPerPixel, 24) << number;
        EXPECT_EQ(picture.width, TemplateSizeOf(number).width) << number;
        EXPECT_EQ(picture.height, TemplateSizeOf(number).height) << number;
        if (picture.width == 0) continue;
        // Four corners of one colour would make that colour transparent to the component.
        std::set<uint32_t> corners = {picture.At(0, 0), picture.At(picture.width - 1, 0), picture.At(0, picture.height - 1),
                                      picture.At(picture.width - 1, picture.height - 1)};
        EXPECT_GT(corners.size(), 1u) << number;
        distinct.insert(picture.pixels);
    }
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(StandInExecutable, RefusesAnUnknownOption) {
    StandInProcess process(BuildOutput(EMULATOR_EXE), L"--fast");
    ASSERT_TRUE(process.Started());
    EXPECT_EQ(process.Wait(kChildExit), 2);
}

// The stand-in run as its own process, with a short hold and a log in a fresh folder.
class StandInElsewhere : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Templates::Get().exitCode, 0);
        ASSERT_NE(Hwnd(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ShowsTheLobby(Hwnd(), Templates::Get().Picture(1)); }));
    }
    HWND Hwnd() { return process_.Window(); }
    // The log ends with the round once the stand-in has taken the round's last click (it is
    // another process: the round's last pause may pass before it does), and the stand-in
    // closes with code zero.
    void ExpectOneRoundThenClose() {
        std::vector<std::string> lines;
        EXPECT_TRUE(WaitUntil([&] {
            lines = StandInLog(log_);
            return !lines.empty() && lines.back() == "round 1 finished";
        })) << testing::PrintToString(lines);
        PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
        EXPECT_EQ(process_.Wait(kChildExit), 0);
    }

private:
    ScratchFolder folder_{L"tarnhold-standin-exe"};
    std::wstring log_ = folder_ / L"standin.log";
    StandInProcess process_{BuildOutput(EMULATOR_EXE),
                            L"--log \"" + log_ + L"\" --hold-ms " + std::to_wstring(ScaledWorld::kHoldMilliseconds)};
};

// Another process plays a round on it, capturing its window and posting to it, as the
// program does in the demo.
TEST_F(StandInElsewhere, PlaysARoundForAnotherProcessAndLogsIt) {
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, nullptr, L"夜神模拟器"), Hwnd());
    PostingWorld world(Hwnd());
    world.Play();
    EXPECT_EQ(world.roundsCounted, 1);
    ExpectOneRoundThenClose();
}

// As in the demo: our component bound with "gdi2" to the stand-in of another process,
// whose window only its window DC shows under Wine (PrintWindow gives nothing there).
TEST_F(StandInElsewhere, OurComponentPlaysARoundOnItFromAnotherProcess) {
    std::wstring core = Templates::Get().RunFolder() + L"\\Bin\\core.dll";
    ASSERT_TRUE(CopyInto(BuildOutput(CORE_DLL), core));
    OleInitialize(nullptr);
    {
        PluginWrapper plugin;
        ASSERT_EQ(plugin.CreatePlugin(Narrow(core)), 1);
        ASSERT_EQ(plugin.BindWindow(static_cast<int32_t>(reinterpret_cast<intptr_t>(Hwnd())), "gdi2", "windows",
                                    "windows", 0),
                  1);
        EXPECT_NE(plugin.GetColor(800, 20), "000000") << "the other process's pixels are read";
        ComponentWorld world(plugin);
        world.Play();
        EXPECT_EQ(world.roundsCounted, 1);
    }
    OleUninitialize();
    ExpectOneRoundThenClose();
}

}  // namespace
