// "GO!" and "STOP!" on the real window, with the real message boxes read and closed as a
// person would; the advertising page is watched through the shell-open seam.
#include <windows.h>

#include <optional>

#include <gtest/gtest.h>

#include "emulator_binding.h"
#include "globals.h"
#include "keep_awake.h"
#include "main_window.h"
#include "message_box_watcher.h"
#include "plugin_wrapper.h"
#include "process_integrity.h"
#include "program_settings.h"
#include "program.h"
#include "run_control.h"
#include "bmp.h"
#include "file_utils.h"
#include "scripted_plugin.h"
#include "screen.h"
#include "stand_in_process.h"
#include "startup.h"
#include "template_pictures.h"
#include "text.h"
#include "title_notices.h"
#include "titled_window.h"
#include "wait_until.h"

namespace {

std::vector<std::string> openedPages;
void RecordPage(const std::string& address) { openedPages.push_back(address); }

class RunControlTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartProgram()); }
    void SetUp() override {
        OpenWebPage = RecordPage;
        openedPages.clear();
        ASSERT_TRUE(templates_.Written());
    }
    // A press and release on "GO!"/"STOP!", with any message box read and closed. Nothing
    // else is dispatched, so an armed "loop" timer plays no round here.
    SeenMessageBox Click() {
        MessageBoxWatcher watcher(MainWindow.Handle());
        HWND button = MainWindow.Control(GoStopButton);
        SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
        SeenMessageBox seen = watcher.Result();
        EXPECT_LE(watcher.BoxesSeen(), 1);
        return seen;
    }
    static std::string Caption() { return MainWindow.Caption(GoStopButton); }
    static void ExpectIdle() {
        EXPECT_EQ(Caption(), "GO!");
        EXPECT_EQ(MainWindow.TimerPeriod(LoopTimer), 0u);
        EXPECT_EQ(MainWindow.TimerPeriod(ElapsedTimer), 0u);
    }
    // Puts a scripted component in the place of the program's own for one test.
    ScriptedPlugin* UseScriptedPlugin() {
        scripted_ = std::make_unique<ScriptedPlugin>();
        saved_ = Plugin;
        Plugin = scripted_.get();
        return scripted_.get();
    }
    void TearDown() override {
        if (saved_) Plugin = saved_;
        MainWindow.SetCaption(GoStopButton, "GO!");
        MainWindow.SetTimerPeriod(LoopTimer, 0);
        MainWindow.SetTimerPeriod(ElapsedTimer, 0);
        StopFlag = 0;
    }

    TemplatePicturesHere templates_;  // "GO!" wants them readable

private:
    std::unique_ptr<ScriptedPlugin> scripted_;
    PluginWrapper* saved_ = nullptr;
};

void ExpectBox(const SeenMessageBox& box, const char* text, LPCWSTR icon) {
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, "信息：");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, LoadIconW(nullptr, icon));
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(box.mainWindowDisabled) << "task-modal";
}

TEST_F(RunControlTest, NoEmulatorWindowShowsInformationAndStaysIdle) {
    TitledWindow almost(L"夜神模拟器2");  // only an exact title counts
    SeenMessageBox box = Click();
    ExpectBox(box, "没有找到安卓模拟器窗口。", IDI_INFORMATION);
    ExpectIdle();
    EXPECT_EQ(EmulatorWindow, nullptr);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_TRUE(IsWindowEnabled(MainWindow.Handle()));
    EXPECT_EQ(openedPages, std::vector<std::string>{kAdvertisingPage});
}

TEST_F(RunControlTest, ComponentThatCannotBeCreatedShowsError) {
    TitledWindow emulator(L"夜神模拟器");
    SeenMessageBox box = Click();
    ExpectBox(box, "插件创建失败。", IDI_ERROR);
    ExpectIdle();
    EXPECT_EQ(EmulatorWindow, emulator.Handle());
    EXPECT_EQ(openedPages.size(), 1u);
}

TEST_F(RunControlTest, BindingThatFailsShowsError) {
    TitledWindow emulator(L"夜神模拟器");
    ScriptedPlugin* plugin = UseScriptedPlugin();
    plugin->bindResult = 0;
    SeenMessageBox box = Click();
    ExpectBox(box, "窗口绑定失败。", IDI_ERROR);
    ExpectIdle();
    EXPECT_EQ(plugin->calls.size(), 2u);
}

TEST_F(RunControlTest, GoStartsTheRunAndStopEndsIt) {
    TitledWindow emulator(L"夜神模拟器");
    ScriptedPlugin* plugin = UseScriptedPlugin();
    StopFlag = 1;  // left from an earlier STOP!
    SeenMessageBox box = Click();
    EXPECT_FALSE(box.seen);
    EXPECT_EQ(Caption(), "STOP!");
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(MainWindow.TimerPeriod(LoopTimer), 1u);
    EXPECT_EQ(MainWindow.TimerPeriod(ElapsedTimer), 10000u);
    std::vector<std::string> expected = {
        "CreatePlugin " + ProgramDirectory() + "\\Bin\\core.dll",
        "BindWindow " + std::to_string(reinterpret_cast<intptr_t>(emulator.Handle())) + " gdi2 windows windows 0"};
    EXPECT_EQ(plugin->calls, expected);

    box = Click();
    EXPECT_FALSE(box.seen);
    ExpectIdle();
    EXPECT_EQ(StopFlag, 1);
    EXPECT_EQ(openedPages.size(), 2u) << "one page per click";

    // A second GO! finds, creates and binds again.
    Click();
    EXPECT_EQ(Caption(), "STOP!");
    EXPECT_EQ(plugin->calls.size(), 4u);
    EXPECT_EQ(openedPages.size(), 3u);
}

TEST_F(RunControlTest, AnyOtherCaptionOnlyOpensThePage) {
    MainWindow.SetCaption(GoStopButton, "WAIT");
    SeenMessageBox box = Click();
    EXPECT_FALSE(box.seen);
    EXPECT_EQ(Caption(), "WAIT");
    EXPECT_EQ(openedPages.size(), 1u);
}

TEST_F(RunControlTest, ARealPressOnGoStartsARoundThatStopEnds) {
    TitledWindow emulator(L"夜神模拟器");
    ScriptedPlugin* plugin = UseScriptedPlugin();
    // The user presses "STOP!" while the first round looks for its first template.
    plugin->afterCall = [](const std::string& call) {
        if (call.starts_with("FindPicE") && MainWindow.Caption(GoStopButton) == "STOP!") OnGoStopClicked();
    };
    POINT p = ScreenPointOf(MainWindow.Control(GoStopButton), 40, 13);
    ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.2 click 1"));
    // The press starts the run, its first "loop" tick the round, whose first probe stops it.
    // WaitUntil looks at the condition between messages only: when it holds, the round has
    // returned, and a round that played on would have made its next call before that.
    EXPECT_TRUE(WaitUntil([&] { return plugin->calls.size() >= 3 && Caption() == "GO!"; }));
    ASSERT_GE(plugin->calls.size(), 3u);
    EXPECT_TRUE(plugin->calls[0].starts_with("CreatePlugin"));
    EXPECT_TRUE(plugin->calls[1].starts_with("BindWindow"));
    EXPECT_TRUE(plugin->calls[2].starts_with("FindPicE")) << "the loop timer started a round";
    EXPECT_EQ(plugin->calls.size(), 3u) << "the round ended at the stop check after its probe";
    ExpectIdle();
    EXPECT_EQ(openedPages.size(), 2u);
}

// How a template file can be unfit: gone, cut short, or no picture at all.
enum class Spoil { Remove, CutShort, NotABitmap };

struct BadTemplateCase {
    const char* name;
    std::vector<std::pair<int, Spoil>> spoiled;
    const char* message;
};

const BadTemplateCase kBadTemplates[] = {
    {"Missing", {{1, Spoil::Remove}}, "缺少图片文件：Bin\\Img\\105601.bmp"},
    {"PixelsCutShort", {{3, Spoil::CutShort}}, "缺少图片文件：Bin\\Img\\105603.bmp"},
    {"NotABitmap", {{4, Spoil::NotABitmap}}, "缺少图片文件：Bin\\Img\\105604.bmp"},
    {"TheFirstOfTwoIsNamed", {{4, Spoil::Remove}, {2, Spoil::CutShort}}, "缺少图片文件：Bin\\Img\\105602.bmp"},
};

void PrintTo(const BadTemplateCase& c, std::ostream* out) { *out << c.name; }

class GoWithABadTemplate : public RunControlTest, public testing::WithParamInterface<BadTemplateCase> {};

// A run without its pictures could only probe for ever: "GO!" names the first unfit file
// and stays idle, before the component is created.
TEST_P(GoWithABadTemplate, NamesTheFirstOneAndStaysIdle) {
    for (auto [which, spoil] : GetParam().spoiled) {
        std::wstring file = templates_.File(which);
        std::vector<unsigned char> bytes = ReadWholeFile(file);
        ASSERT_TRUE(engine::DecodeBmp(bytes)) << "the picture was readable before";
        if (spoil == Spoil::Remove) {
            ASSERT_TRUE(DeleteFileW(file.c_str()));
            continue;
        }
        if (spoil == Spoil::CutShort)
            bytes.resize(bytes.size() - 2);  // the header is whole, the last row is not
        else
            bytes.assign({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0});
        ASSERT_TRUE(WriteWholeFile(file, bytes.data(), bytes.size()));
    }
    TitledWindow emulator(L"夜神模拟器");
    ScriptedPlugin* plugin = UseScriptedPlugin();
    SeenMessageBox box = Click();
    ExpectBox(box, GetParam().message, IDI_ERROR);
    ExpectIdle();
    EXPECT_EQ(plugin->calls, std::vector<std::string>{}) << "no component is created for a run that cannot go";
    EXPECT_EQ(EmulatorWindow, emulator.Handle());
}

INSTANTIATE_TEST_SUITE_P(Table, GoWithABadTemplate, testing::ValuesIn(kBadTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

// The emulator is closed while the round holds its button: the round lets go, the run
// ends as "STOP!" ends it and one message says why; the counters stay.
TEST_F(RunControlTest, EmulatorClosedDuringTheHoldEndsTheRunWithOneMessage) {
    auto emulator = std::make_unique<TitledWindow>(L"夜神模拟器");
    ScriptedPlugin* plugin = UseScriptedPlugin();
    plugin->afterCall = [&](const std::string& call) {
        if (call == "LeftDown") emulator.reset();
    };
    std::string rounds = MainWindow.Caption(RoundsLabel);
    Click();
    ASSERT_EQ(Caption(), "STOP!");
    MessageBoxWatcher watcher(MainWindow.Handle());
    // WaitUntil looks at the condition between messages only: when it holds, the round that
    // showed the box has returned, the box closed.
    EXPECT_TRUE(WaitUntil([&] { return watcher.BoxesSeen() >= 1 && Caption() == "GO!"; }));
    int boxes = watcher.BoxesSeen();
    SeenMessageBox box = watcher.Result();
    ExpectBox(box, "没有找到安卓模拟器窗口。", IDI_INFORMATION);
    EXPECT_EQ(boxes, 1);
    ExpectIdle();
    EXPECT_EQ(StopFlag, 1);
    ASSERT_GE(plugin->calls.size(), 3u);
    std::vector<std::string> last(plugin->calls.end() - 3, plugin->calls.end());
    EXPECT_EQ(last, (std::vector<std::string>{"MoveTo 150 370", "LeftDown", "LeftUp"})) << "the held button let go";
    EXPECT_EQ(MainWindow.Caption(RoundsLabel), rounds);
}

// However a run ends, it lets the system sleep again and leaves its emulator window to
// another copy; from "GO!" to its end it keeps the system awake (Wine has no power
// management, so the requests are read through the seam) and holds the window. A start
// that fails after the claim (here: the binding) holds neither.
enum class RunEnd { Stop, WindowClosed, EmulatorClosed, PictureMissing, FailedStart };

struct RunEndCase {
    const char* name;
    RunEnd end;
    bool keepDisplayOn = false;  // the setting that keeps the display on too
};

const RunEndCase kRunEnds[] = {
    {"Stop", RunEnd::Stop},
    {"StopWithTheDisplayKeptOn", RunEnd::Stop, true},
    {"WindowClosed", RunEnd::WindowClosed},
    {"EmulatorClosed", RunEnd::EmulatorClosed},
    {"PictureMissing", RunEnd::PictureMissing},
    {"FailedStart", RunEnd::FailedStart},
};

void PrintTo(const RunEndCase& c, std::ostream* out) { *out << c.name; }

std::vector<EXECUTION_STATE> ExecutionStates;
EXECUTION_STATE WINAPI RecordExecutionState(EXECUTION_STATE flags) {
    ExecutionStates.push_back(flags);
    return ES_CONTINUOUS;
}

std::wstring SettingsFilePath() { return Widen(ProgramDirectory()) + L"\\TarnholdMoney.ini"; }

class EveryEndOfARun : public RunControlTest, public testing::WithParamInterface<RunEndCase> {
protected:
    void SetUp() override {
        RunControlTest::SetUp();
        ExecutionStates.clear();
        SetExecutionState = RecordExecutionState;
    }
    void TearDown() override {
        SetExecutionState = SetThreadExecutionState;
        if (GetParam().keepDisplayOn) {
            DeleteFileW(SettingsFilePath().c_str());
            LoadProgramSettings();
        }
        RunControlTest::TearDown();
    }
};

TEST_P(EveryEndOfARun, LetsTheSystemSleepAndLeavesTheWindowToAnotherCopy) {
    const RunEnd end = GetParam().end;
    auto emulator = std::make_unique<TitledWindow>(L"夜神模拟器");
    const HWND window = emulator->Handle();
    ScriptedPlugin* plugin = UseScriptedPlugin();
    if (end == RunEnd::FailedStart) plugin->bindResult = 0;
    if (GetParam().keepDisplayOn) {
        const std::string settings = "[run]\r\nkeep_display_on=1\r\n";
        ASSERT_TRUE(WriteWholeFile(SettingsFilePath(), settings.data(), settings.size()));
        LoadProgramSettings();
    }
    const std::vector<EXECUTION_STATE> held = {ES_CONTINUOUS | ES_SYSTEM_REQUIRED |
                                               (GetParam().keepDisplayOn ? ES_DISPLAY_REQUIRED : 0)};

    const SeenMessageBox box = Click();  // GO!
    if (end == RunEnd::FailedStart) {
        ExpectBox(box, "窗口绑定失败。", IDI_ERROR);
    } else {
        ASSERT_EQ(Caption(), "STOP!");
        EXPECT_EQ(ExecutionStates, held);
        EmulatorClaim other;
        EXPECT_FALSE(other.Take(window)) << "a running copy holds its emulator";
    }
    MessageBoxWatcher watcher(MainWindow.Handle());
    switch (end) {
        case RunEnd::Stop:
            Click();
            break;
        case RunEnd::WindowClosed:
            OnMainWindowDestroyed();  // what the window's destruction runs
            break;
        case RunEnd::EmulatorClosed:
            plugin->afterCall = [&](const std::string& call) {
                if (call == "LeftDown") emulator.reset();
            };
            ASSERT_TRUE(WaitUntil([&] { return watcher.BoxesSeen() >= 1 && Caption() == "GO!"; }));
            break;
        case RunEnd::PictureMissing:
            EndRunForFault(RunFault::TemplateMissing, 2);
            EXPECT_EQ(watcher.BoxesSeen(), 1);
            break;
        case RunEnd::FailedStart:
            break;
    }
    ExpectIdle();
    std::vector<EXECUTION_STATE> expected = held;
    expected.push_back(ES_CONTINUOUS);
    EXPECT_EQ(ExecutionStates, end == RunEnd::FailedStart ? std::vector<EXECUTION_STATE>{} : expected);
    EmulatorClaim other;
    EXPECT_TRUE(other.Take(window)) << "an idle copy leaves the window to another";
}

INSTANTIATE_TEST_SUITE_P(Table, EveryEndOfARun, testing::ValuesIn(kRunEnds),
                         [](const testing::TestParamInfo<RunEndCase>& info) { return std::string(info.param.name); });

// Integrity levels as the seam reports them: this program at medium, the emulator's
// process as the case says (nothing: it cannot be asked).
struct IntegrityCase {
    const char* name;
    std::optional<DWORD> emulator;
    std::optional<DWORD> program;
    bool refused;
};

const IntegrityCase kIntegrityCases[] = {
    {"EmulatorHigher", SECURITY_MANDATORY_HIGH_RID, SECURITY_MANDATORY_MEDIUM_RID, true},
    {"EmulatorSystem", SECURITY_MANDATORY_SYSTEM_RID, SECURITY_MANDATORY_HIGH_RID, true},
    {"BothHigh", SECURITY_MANDATORY_HIGH_RID, SECURITY_MANDATORY_HIGH_RID, false},
    {"EmulatorLower", SECURITY_MANDATORY_MEDIUM_RID, SECURITY_MANDATORY_HIGH_RID, false},
    {"EmulatorUnknown", std::nullopt, SECURITY_MANDATORY_MEDIUM_RID, false},
    {"ProgramUnknown", SECURITY_MANDATORY_HIGH_RID, std::nullopt, false},
};

void PrintTo(const IntegrityCase& c, std::ostream* out) { *out << c.name; }

const IntegrityCase* CurrentIntegrity = nullptr;
std::optional<DWORD> LevelOfCase(DWORD processId) {
    return processId == GetCurrentProcessId() ? CurrentIntegrity->program : CurrentIntegrity->emulator;
}

class GoAgainstAnEmulatorsLevel : public RunControlTest, public testing::WithParamInterface<IntegrityCase> {
protected:
    void TearDown() override {
        ProcessIntegrityLevel = saved_;
        RunControlTest::TearDown();
    }
    decltype(ProcessIntegrityLevel) saved_ = ProcessIntegrityLevel;
};

// Windows drops every click posted to a process above the program: "GO!" refuses such an
// emulator with one message and stays idle; a level it cannot read, or one not above the
// program's, starts the run. The emulator is a window of another process here: under Wine
// every process runs at one level, so the levels come through the seam.
TEST_P(GoAgainstAnEmulatorsLevel, RefusesOnlyAnEmulatorAboveTheProgram) {
    CurrentIntegrity = &GetParam();
    ProcessIntegrityLevel = LevelOfCase;
    StandInProcess emulator(BuildOutput(EMULATOR_EXE), L"");
    ASSERT_NE(emulator.Window(), nullptr);
    ScriptedPlugin* plugin = UseScriptedPlugin();
    SeenMessageBox box = Click();
    if (GetParam().refused) {
        ExpectBox(box, "模拟器以管理员身份运行，请以管理员身份运行本程序。", IDI_INFORMATION);
        ExpectIdle();
        EXPECT_EQ(plugin->calls, std::vector<std::string>{}) << "nothing is bound";
    } else {
        EXPECT_FALSE(box.seen);
        EXPECT_EQ(Caption(), "STOP!");
        EXPECT_EQ(plugin->calls.size(), 2u) << "created and bound";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GoAgainstAnEmulatorsLevel, testing::ValuesIn(kIntegrityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The emulator the stand-in plays runs at this program's own level, which is read as a
// level (Wine runs every process at one): "GO!" starts the run.
TEST_F(RunControlTest, AnEmulatorAtTheProgramsOwnLevelIsNotRefused) {
    StandInProcess emulator(BuildOutput(EMULATOR_EXE), L"");
    ASSERT_NE(emulator.Window(), nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(emulator.Window(), &processId);
    const std::optional<DWORD> theirs = ProcessIntegrityLevel(processId);
    ASSERT_TRUE(theirs.has_value());
    EXPECT_EQ(theirs, ProcessIntegrityLevel(GetCurrentProcessId()));
    EXPECT_FALSE(RunsAboveThisProgram(emulator.Window()));
}

// The title carries what needs the user's eye: each notice while it stands, in a fixed
// order, and one notice ending leaves the others standing (a log lost during a stall is
// still told once the stall is over).
TEST_F(RunControlTest, TitleNoticesStandTogetherAndEndOneByOne) {
    struct Step {
        bool show;
        TitleNotice kind;
        const char* text;
        const char* title;
    };
    const Step steps[] = {
        {true, TitleNotice::Stall, "等待 105602 已 0 分钟", "TarnholdMoney – 等待 105602 已 0 分钟"},
        {true, TitleNotice::LogLost, "（日志无法写入）", "TarnholdMoney（日志无法写入） – 等待 105602 已 0 分钟"},
        {true, TitleNotice::EmulatorMinimised, "模拟器窗口已最小化",
         "TarnholdMoney（日志无法写入） – 模拟器窗口已最小化 – 等待 105602 已 0 分钟"},
        {true, TitleNotice::Stall, "等待 105602 已 1 分钟",
         "TarnholdMoney（日志无法写入） – 模拟器窗口已最小化 – 等待 105602 已 1 分钟"},
        {false, TitleNotice::Stall, "", "TarnholdMoney（日志无法写入） – 模拟器窗口已最小化"},
        {false, TitleNotice::EmulatorMinimised, "", "TarnholdMoney（日志无法写入）"},
        {false, TitleNotice::LogLost, "", ""},
    };
    for (const Step& step : steps) {
        if (step.show)
            ShowTitleNotice(step.kind, step.text);
        else
            EndTitleNotice(step.kind);
        wchar_t title[160] = {};
        GetWindowTextW(MainWindow.Handle(), title, 160);
        EXPECT_EQ(Narrow(title), step.title);
    }
}

}  // namespace
