// The template cutter as a user meets it: the real TemplateCutter.exe started from a
// folder laid out like the package, the emulator stand-in as a process of its own, drags
// and presses with real X input. What it saves is compared with the stand-in's own
// pictures, what it reports is read from its window, its messages from their boxes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "bitmap_image.h"
#include "bmp.h"
#include "child_process.h"
#include "cutter_controls.h"
#include "file_utils.h"
#include "folder_listing.h"
#include "game.h"
#include "match_report.h"
#include "message_box_watcher.h"
#include "pic_template.h"
#include "screen.h"
#include "text.h"
#include "wait_until.h"

namespace {

constexpr COLORREF kOutlineGreen = RGB(0, 200, 60);

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// As long as any wait of the suite: a child process on a loaded machine (or under
// emulation) can take that long to end.
constexpr DWORD kChildExit = 30000;

// The stand-in's four pictures as it writes them itself.
class StandInPictures {
public:
    static const StandInPictures& Get() {
        static StandInPictures pictures;
        return pictures;
    }
    std::wstring Path(int number) const { return folder_ / Widen(TemplateFileName(number)); }
    const BitmapImage& Picture(int number) const { return pictures_[number - 1]; }
    // What went wrong in writing or loading them; empty when all four are real pictures.
    const std::string& Problem() const { return problem_; }

private:
    StandInPictures() {
        ChildProcess writer;
        if (!writer.Start(BuildOutput(EMULATOR_EXE), L"--write-templates \"" + folder_.Path() + L"\"")) {
            problem_ = "the stand-in did not start to write its pictures";
            return;
        }
        if (long code = writer.ExitCode(kChildExit); code != 0) {
            problem_ = "the stand-in's picture writer ended with " + std::to_string(code);
            return;
        }
        for (int number = 1; number <= kTemplateCount; ++number)
            if (!pictures_[number - 1].Load(Path(number)) || !IsRealPicture(pictures_[number - 1]))
                problem_ += "no picture in " + Narrow(Path(number)) + "\n";
    }
    ScratchFolder folder_{L"tarnhold-cutter-pictures"};
    BitmapImage pictures_[kTemplateCount];
    std::string problem_;
};

class CutterTest : public testing::Test {
protected:
    // Every wait below compares with the stand-in's pictures: without them it would pass.
    void SetUp() override { ASSERT_EQ(StandInPictures::Get().Problem(), ""); }

    // The package's layout: TemplateCutter.exe, Bin\core.dll (when wanted), Bin\Img.
    void LayOut(bool withComponent = true) {
        ASSERT_TRUE(CopyInto(BuildOutput(CUTTER_EXE), folder_ / L"TemplateCutter.exe"));
        if (withComponent) {
            ASSERT_TRUE(CopyInto(BuildOutput(CORE_DLL), folder_ / L"Bin\\core.dll"));
        }
        CreateDirectoryW((folder_ / L"Bin").c_str(), nullptr);
        CreateDirectoryW(ImgFolder().c_str(), nullptr);
    }
    std::wstring ImgFolder() const { return folder_ / L"Bin\\Img"; }
    std::wstring SavedFile(int number) const { return ImgFolder() + L"\\" + Widen(TemplateFileName(number)); }

    // The folder laid out, the stand-in in its lobby, and the cutter with its first
    // screenshot of it.
    void StartBoth() {
        LayOut();
        StartStandIn();
        StartCutter();
    }

    // The stand-in at the top left, in its lobby, once its start button is on the screen.
    void StartStandIn() {
        ASSERT_TRUE(standIn_.Start(BuildOutput(EMULATOR_EXE)));
        standInWindow_ = standIn_.WaitForWindow();
        ASSERT_NE(standInWindow_, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return StandInShowsStartButton(); })) << "the stand-in's lobby did not show";
    }
    // Its start button, as the screen shows it.
    bool StandInShowsStartButton() const { return ShowsPicture(standInWindow_, startButton_, at_.left, at_.top, 10); }

    // Starts the cutter in the folder; with `box` set, reads and closes the first message
    // box it shows. Returns once its window shows.
    void StartCutter(SeenMessageBox* box = nullptr) {
        ASSERT_TRUE(cutter_.Start(folder_ / L"TemplateCutter.exe", L"", folder_.Path()));
        // Its first screenshot, and any message about it, comes before its window shows.
        if (box) {
            MessageBoxWatcher watcher(nullptr, cutter_.Id());
            WaitUntil([&] { return watcher.BoxesSeen() > 0; });
            *box = watcher.Result();
        }
        window_ = cutter_.WaitForWindow(kCutterClass);
        ASSERT_NE(window_, nullptr);
        controls_ = CutterControls(window_);
        ASSERT_TRUE(controls_.Valid());
        view_ = controls_.View();
    }

    std::string Text(CutterCtl row) const { return controls_.Text(row); }
    void Press(CutterCtl row) { ASSERT_TRUE(controls_.Press(row)); }
    std::string OnView(int x, int y) const { return controls_.OnView(x, y); }
    void Drag(POINT from, POINT to) { ASSERT_TRUE(controls_.Drag(from, to)); }

    // Under Wine the cutter cannot read what its own window covers of another process's
    // window (on Windows "gdi2" renders it whole): moves the cutter off the stand-in's
    // start button and lets the stand-in repaint it.
    void MoveOffTheStartButton() {
        SetWindowPos(window_, nullptr, at_.right + 30, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitUntil([&] { return StandInShowsStartButton(); }));
    }
    bool ViewShows(const BitmapImage& picture, int x, int y) const { return ShowsPicture(view_, picture, x, y, 3); }

    // Presses a save button and reads the message box it shows.
    SeenMessageBox PressAndReadBox(CutterCtl button) {
        MessageBoxWatcher watcher(window_, cutter_.Id());
        Press(button);
        WaitUntil([&] { return watcher.BoxesSeen() > 0; });
        return watcher.Result();
    }

    void TearDown() override {
        // A read-only file would stay behind in the temp folder.
        for (int number = 1; number <= kTemplateCount; ++number)
            SetFileAttributesW(SavedFile(number).c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    // The stand-in's start button: its picture, and where its lobby shows it.
    const BitmapImage& startButton_ = StandInPictures::Get().Picture(1);
    const GameRect at_ = ShownTemplate(Screen::Lobby)->rect;

    ScratchFolder folder_{L"tarnhold-cutter"};
    ChildProcess standIn_;
    HWND standInWindow_ = nullptr;
    ChildProcess cutter_;
    HWND window_ = nullptr;
    CutterControls controls_;
    HWND view_ = nullptr;
};

void ExpectBox(const SeenMessageBox& box, const std::string& text) {
    ASSERT_TRUE(box.seen) << "no message box, expected: " << text;
    EXPECT_EQ(box.title, "信息：");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.owner, nullptr);
}

// The main path: the start button of the stand-in's lobby, shown at 1:1, dragged over
// and saved as 105601, is the stand-in's own picture pixel for pixel; "检测" finds it
// where the lobby shows it, outlines it, and finds none of the other three there, each
// told with how near it came (a changed copy of the button nearest at the button).
TEST_F(CutterTest, CutsTheStartButtonFromTheStandInAndFindsItWithTheProgramsProbe) {
    const StandInPictures& pictures = StandInPictures::Get();
    const BitmapImage& startButton = startButton_;
    ASSERT_FALSE(startButton.IsEmpty());
    const GameRect& at = at_;
    StartBoth();
    EXPECT_TRUE(StartsWith(Text(StatusLabel), "模拟器画面 1600 × 900。")) << Text(StatusLabel);

    MoveOffTheStartButton();

    // The view shows the picture at 1:1 where the stand-in has it (its first screenshot).
    ASSERT_TRUE(WaitUntil([&] { return ViewShows(startButton, at.left, at.top); }))
        << "the view does not show the stand-in's start button at (" << at.left << ", " << at.top << ")";

    // While the button is held, the selection's size shows.
    ASSERT_TRUE(RunXdotool("mousemove " + OnView(at.left, at.top) + " sleep 0.1 mousedown 1 sleep 0.1 mousemove " +
                           OnView(at.left + 40, at.top + 30) + " sleep 0.1 mousemove " + OnView(at.right, at.bottom)));
    std::string during = "选区：150 × 60，左上角 (260, 720)";
    EXPECT_TRUE(WaitUntil([&] { return Text(SelectionLabel) == during; })) << Text(SelectionLabel);
    ASSERT_TRUE(RunXdotool("mouseup 1"));
    EXPECT_TRUE(WaitUntil([&] { return Text(SelectionLabel) == during; })) << Text(SelectionLabel);
    // The rectangle is drawn just outside the selected pixels: white, then black (the view
    // repaints after the label changes).
    EXPECT_TRUE(WaitUntil([&] {
        return ClientPixel(view_, at.left - 1, at.top - 1) == RGB(255, 255, 255) &&
               ClientPixel(view_, at.right + 1, at.bottom + 1) == RGB(0, 0, 0);
    })) << "the selection's outline";

    Press(Save1Button);
    ASSERT_TRUE(WaitUntil([&] { return StartsWith(Text(StatusLabel), "已保存 Bin\\Img\\105601.bmp（150 × 60）。"); }))
        << Text(StatusLabel);
    BitmapImage saved;
    ASSERT_TRUE(saved.Load(SavedFile(1)));
    EXPECT_EQ(saved.Width(), startButton.Width());
    EXPECT_EQ(saved.Height(), startButton.Height());
    EXPECT_TRUE(saved.Contains(startButton, 0, 0)) << "the saved picture differs from the stand-in's own";
    std::vector<unsigned char> bytes = ReadWholeFile(SavedFile(1));
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes[28], 24) << "24 bits a pixel, as the component writes";
    EXPECT_FALSE(FileExists(SavedFile(1) + L".new"));

    // Two more as the stand-in writes them, which its lobby does not show, and as 105604
    // the start button with a band of rows changed past the tolerance: not found, but
    // nearest where the button stands, with the share of its pixels left as they were.
    for (int number = 2; number <= 3; ++number)
        ASSERT_TRUE(CopyFileW(pictures.Path(number).c_str(), SavedFile(number).c_str(), FALSE));
    std::optional<engine::Image> button = engine::DecodeBmp(ReadWholeFile(pictures.Path(1)));
    ASSERT_TRUE(button.has_value());
    engine::Image changed = *button;
    for (int y = 20; y < 36; ++y)
        for (int x = 0; x < changed.width; ++x) {
            // The far end of every channel: 128 or more from the screen, past any tolerance.
            auto farEnd = [](int c) { return c < 128 ? 255 : 0; };
            const engine::Pixel p = changed.at(x, y);
            changed.at(x, y) = engine::MakePixel(farEnd(engine::Red(p)), farEnd(engine::Green(p)), farEnd(engine::Blue(p)));
        }
    std::vector<std::uint8_t> changedBytes = engine::EncodeBmp24(changed);
    ASSERT_TRUE(WriteWholeFile(SavedFile(4), changedBytes.data(), changedBytes.size()));
    const engine::PicTemplate changedPic = engine::PrepareTemplate(changed);
    int unchanged = 0;
    for (int y = 0; y < changed.height; ++y)
        for (int x = 0; x < changed.width; ++x)
            unchanged += changedPic.counts(x, y) && changed.at(x, y) == button->at(x, y);
    Press(CheckButton);
    ASSERT_TRUE(WaitUntil([&] { return StartsWith(Text(StatusLabel), "检测完毕"); })) << Text(StatusLabel);
    // Where the program would click: the first place in scan order that is similar enough,
    // which with similarity 0.8 may be a pixel or two before the picture's own corner.
    POINT found{-1, -1};
    std::string result = Text(Result1Label);
    ASSERT_EQ(sscanf(result.c_str(), "105601：找到，在 (%ld, %ld)\n用时 ", &found.x, &found.y), 2) << result;
    EXPECT_LE(std::abs(found.x - at.left), 2) << result;
    EXPECT_LE(std::abs(found.y - at.top), 2) << result;
    EXPECT_NE(result.find(" 毫秒"), std::string::npos) << result;
    // Each template not found tells, once known, how near it came and where.
    for (CutterCtl row : {Result2Label, Result3Label, Result4Label})
        EXPECT_TRUE(WaitUntil([&] { return Text(row).find("：未找到：最接近 ") == 6; }, 120000)) << Text(row);
    const std::regex nearest("10560[23]：未找到：最接近 ([0-9]+)\\.[0-9] %\n位于 \\([0-9]+, [0-9]+\\)，用时 .* 毫秒");
    for (CutterCtl row : {Result2Label, Result3Label}) {
        std::smatch parts;
        const std::string text = Text(row);
        ASSERT_TRUE(std::regex_match(text, parts, nearest)) << text;
        EXPECT_LT(std::stoi(parts[1]), 80) << text;
    }
    engine::BestMatch expected;
    expected.x = at.left;
    expected.y = at.top;
    expected.matched = unchanged;
    expected.counted = changedPic.opaque;
    EXPECT_LT(expected.share(), 0.8);
    EXPECT_TRUE(StartsWith(Text(Result4Label), "105604：未找到：最接近 " + SharePercent(expected) + "\n位于 (260, 720)，用时 "))
        << Text(Result4Label);
    EXPECT_TRUE(StartsWith(Text(StatusLabel), "检测完毕：这个画面上找到 1 张")) << Text(StatusLabel);
    // Outlined in green just outside the picture's size at the place found.
    EXPECT_TRUE(WaitUntil([&] {
        return ClientPixel(view_, found.x - 1, found.y - 1) == kOutlineGreen &&
               ClientPixel(view_, found.x + startButton.Width() + 1, found.y + startButton.Height() + 1) == kOutlineGreen;
    })) << "the found picture is outlined in green";
}

// The game moved on between the screenshot and the save: the file holds the screen as it
// is now (what the search will compare), the view shows that screen, and the user is told.
TEST_F(CutterTest, ASaveAfterTheGameMovedOnKeepsTheScreenAsItIsAndSaysSo) {
    const BitmapImage& startButton = startButton_;
    const GameRect& at = at_;
    StartBoth();
    MoveOffTheStartButton();
    Drag({at.left, at.top}, {at.right, at.bottom});
    ASSERT_TRUE(WaitUntil([&] { return Text(SelectionLabel) == "选区：150 × 60，左上角 (260, 720)"; })) << Text(SelectionLabel);

    // The start button pressed in the stand-in: its ready screen shows it elsewhere.
    POINT button = ScreenPointOf(standInWindow_, (at.left + at.right) / 2, (at.top + at.bottom) / 2);
    ASSERT_TRUE(RunXdotool("mousemove " + std::to_string(button.x) + " " + std::to_string(button.y) + " sleep 0.1 click 1"));
    ASSERT_TRUE(WaitUntil([&] { return !StandInShowsStartButton(); })) << "the stand-in stayed in its lobby";

    Press(Save1Button);
    ASSERT_TRUE(WaitUntil([&] { return Text(StatusLabel).find("保存时模拟器的画面已经变了") != std::string::npos; }))
        << Text(StatusLabel);
    BitmapImage saved;
    ASSERT_TRUE(saved.Load(SavedFile(1)));
    EXPECT_EQ(saved.Width(), 150);
    EXPECT_EQ(saved.Height(), 60);
    EXPECT_FALSE(saved.Contains(startButton, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return ViewShows(saved, at.left, at.top); })) << "the view shows the screen as saved";
    EXPECT_EQ(Text(SelectionLabel), "选区：150 × 60，左上角 (260, 720)") << "the selection stays";
}

// A screen larger than the window scrolls: with the wheel at the bottom, the start button
// shows as far up as the view's height leaves.
TEST_F(CutterTest, AScreenLargerThanTheWindowScrolls) {
    const BitmapImage& startButton = startButton_;
    const GameRect& at = at_;
    StartBoth();
    SetWindowPos(window_, nullptr, 200, 0, 1000, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT view{};
    ASSERT_TRUE(WaitUntil([&] {
        GetClientRect(view_, &view);
        return view.bottom > 0 && view.bottom < kClientHeight;
    }));
    EXPECT_LT(view.right, kClientWidth);
    ASSERT_TRUE(RunXdotool("mousemove " + OnView(view.right / 2, view.bottom / 2) + " sleep 0.1 click --repeat 20 5"));
    int bottom = kClientHeight - view.bottom;  // the furthest the view can scroll down
    EXPECT_TRUE(WaitUntil([&] { return ViewShows(startButton, at.left, at.top - bottom); }))
        << "the start button is not at (" << at.left << ", " << at.top - bottom << ") of the scrolled view";
}

TEST_F(CutterTest, WithoutTheEmulatorWindowSaysSoAndShowsNoScreen) {
    LayOut();
    SeenMessageBox box;
    StartCutter(&box);
    ExpectBox(box, "没有找到安卓模拟器窗口。");
    EXPECT_EQ(Text(StatusLabel), "没有截图。");
    SeenMessageBox again = PressAndReadBox(Save1Button);
    ExpectBox(again, "还没有模拟器的截图：请先按“截图”。");
    EXPECT_TRUE(again.mainWindowDisabled) << "task-modal";
}

TEST_F(CutterTest, WithoutTheComponentNamesTheMissingFile) {
    LayOut(false);
    StartStandIn();
    SeenMessageBox box;
    StartCutter(&box);
    ExpectBox(box, "缺少插件文件：Bin\\core.dll");
    EXPECT_EQ(Text(StatusLabel), "没有截图。");
}

TEST_F(CutterTest, AClickWithoutADragSavesNothing) {
    StartBoth();
    ASSERT_TRUE(RunXdotool("mousemove " + OnView(500, 300) + " sleep 0.1 click 1"));
    ASSERT_TRUE(WaitUntil([&] { return Text(SelectionLabel) == "选区：无"; })) << Text(SelectionLabel);
    ExpectBox(PressAndReadBox(Save1Button), "选区是空的（0 × 0）：请在截图上按住鼠标左键拖出一个矩形，再保存。");
    EXPECT_TRUE(FileNamesIn(ImgFolder()).empty());
}

// A template that cannot be written: the message names it, and nothing that was there is
// lost. Windows' read-only attribute on a folder does not stop writing into it (and as
// root under Wine no permission does), so the rows block the file and the folder another way.
struct Unwritable {
    const char* name;
    std::function<void(const std::wstring& img)> block;
};
const Unwritable kUnwritable[] = {
    {"ReadOnlyFile",
     [](const std::wstring& img) {
         WriteWholeFile(img + L"\\105601.bmp", "old", 3);
         SetFileAttributesW((img + L"\\105601.bmp").c_str(), FILE_ATTRIBUTE_READONLY);
     }},
    {"FolderThatIsAFile",
     [](const std::wstring& img) {
         RemoveDirectoryW(img.c_str());
         WriteWholeFile(img, "old", 3);
     }},
};
void PrintTo(const Unwritable& c, std::ostream* out) { *out << c.name; }

class CutterCannotWrite : public CutterTest, public testing::WithParamInterface<Unwritable> {};

TEST_P(CutterCannotWrite, SaysSoAndKeepsWhatWasThere) {
    LayOut();
    GetParam().block(ImgFolder());
    StartStandIn();
    StartCutter();
    Drag({400, 300}, {480, 340});
    ASSERT_TRUE(WaitUntil([&] { return Text(SelectionLabel) == "选区：80 × 40，左上角 (400, 300)"; })) << Text(SelectionLabel);
    ExpectBox(PressAndReadBox(Save1Button), "无法写入图片文件：Bin\\Img\\105601.bmp");
    std::wstring old = GetFileAttributesW(ImgFolder().c_str()) & FILE_ATTRIBUTE_DIRECTORY ? SavedFile(1) : ImgFolder();
    EXPECT_TRUE(ReadWholeFile(old) == std::vector<unsigned char>({'o', 'l', 'd'})) << "what was there is lost";
    EXPECT_FALSE(FileExists(SavedFile(1) + L".new"));
    EXPECT_FALSE(StartsWith(Text(StatusLabel), "已保存"));
}

INSTANTIATE_TEST_SUITE_P(Table, CutterCannotWrite, testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
