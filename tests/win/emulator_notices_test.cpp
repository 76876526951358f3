// What the program says when a run cannot see what it waits for, against the stand-in's
// window in this process: a screen smaller than the round's, told at "GO!"; a window
// minimised during a wait, told while it lasts; and on a stall, how near the picture came
// on the stuck screen, or that the screen is all one colour.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "best_match.h"
#include "bmp.h"
#include "file_utils.h"
#include "folder_listing.h"
#include "match_report.h"
#include "match_rules.h"
#include "pic_template.h"
#include "unattended_run.h"

namespace {

// A stall limit of three seconds (UTF-8 with its mark, as Notepad saves it).
bool WriteShortStallLimit(const ProgramProcess& program) {
    const std::string text = "\xEF\xBB\xBF[run]\r\nstall_minutes=0.05\r\n";
    return WriteWholeFile(program / L"TarnholdMoney.ini", text.data(), text.size());
}

class EmulatorNotices : public UnattendedRun {
protected:
    std::string Title() const {
        wchar_t title[128] = {};
        GetWindowTextW(program_.Window(), title, 128);
        return Narrow(title);
    }
    std::vector<std::string> Log() const { return LogLines(program_ / L"Log\\TarnholdMoney.log"); }
    // The first log line that starts with `start`, or "" when there is none.
    std::string LogLineStarting(const std::string& start) const {
        for (const std::string& line : Log())
            if (StartsWith(line, start)) return line;
        return "";
    }
    std::vector<std::wstring> StuckScreens() const {
        std::vector<std::wstring> stuck;
        for (const std::wstring& name : FileNamesIn(program_ / L"Log"))
            if (name.starts_with(L"stuck-")) stuck.push_back(name);
        return stuck;
    }
};

// An emulator whose screen is 1280 x 720: "GO!" says so in the title and the log, and the
// run starts all the same; "STOP!" takes the notice away.
class SmallEmulator : public EmulatorNotices {
protected:
    StandInOptions EmulatorOptions() const override {
        StandInOptions options = UnattendedRun::EmulatorOptions();
        options.clientWidth = 1280;
        options.clientHeight = 720;
        return options;
    }
};

TEST_F(SmallEmulator, GoSaysTheScreenIsSmallerThanTheRoundsAndTheRunGoesOn) {
    ASSERT_EQ(Title(), "");
    Go();
    EXPECT_TRUE(WaitUntil([&] { return Title() == "TarnholdMoney – 模拟器画面 1280×720，小于 1600×900"; })) << Title();
    ASSERT_TRUE(program_.Click(GoStopButton));  // STOP!
    EXPECT_TRUE(WaitUntil([&] { return Text(GoStopButton) == "GO!" && Title().empty(); })) << Title();
    CloseProgram();
    EXPECT_TRUE(LogLineStarting("GO! window ").ends_with("\", screen 1280×720 pixels, display scale 100 %"))
        << testing::PrintToString(Log());
    EXPECT_NE(LogLineStarting("the emulator's screen is 1280×720 pixels, smaller than the 1600×900 the round plays on"),
              "")
        << testing::PrintToString(Log());
}

// The emulator minimised while a round waits: the title says so while it lasts, the log
// says when it began and ended, and the run goes on.
TEST_F(EmulatorNotices, AMinimisedEmulatorIsToldWhileItLasts) {
    standIn_->Hang(true);
    Go();
    WaitForTheRoundToWait();
    ASSERT_EQ(Title(), "");
    ShowWindow(standIn_->Handle(), SW_MINIMIZE);
    EXPECT_TRUE(WaitUntil([&] { return Title() == "TarnholdMoney – 模拟器窗口已最小化"; })) << Title();
    ShowWindow(standIn_->Handle(), SW_RESTORE);
    EXPECT_TRUE(WaitUntil([&] { return Title().empty(); })) << Title();
    EXPECT_EQ(Text(GoStopButton), "STOP!") << "the run goes on";
    CloseProgram();
    std::vector<std::string> lines = Log();
    auto at = [&](const std::string& start) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (StartsWith(lines[i], start)) return static_cast<int>(i);
        return -1;
    };
    const int minimised = at("the emulator window is minimised"), restored = at("the emulator window is restored");
    EXPECT_GE(minimised, 0) << testing::PrintToString(lines);
    EXPECT_GT(restored, minimised) << testing::PrintToString(lines);
    EXPECT_TRUE(LogLineStarting("GO! window ").ends_with("\", screen 1600×900 pixels, display scale 100 %"))
        << testing::PrintToString(lines);
}

// Template 2 as the stand-in shows it, with a band of its rows pushed to the far end of
// every channel: 128 or more from the screen's colour, past any tolerance, so that about a
// quarter of its pixels never match and the probe (which needs 80 %) never finds it.
constexpr int kChangedFirstRow = 20;
constexpr int kChangedRows = 16;  // of 64

class StallOnAChangedPicture : public EmulatorNotices {
protected:
    void PrepareFolder() override {
        ASSERT_TRUE(WriteShortStallLimit(program_));
        const std::wstring path = program_ / L"Bin\\Img\\105602.bmp";
        std::optional<engine::Image> picture = engine::DecodeBmp(ReadWholeFile(path));
        ASSERT_TRUE(picture.has_value());
        for (int y = kChangedFirstRow; y < kChangedFirstRow + kChangedRows; ++y)
            for (int x = 0; x < picture->width; ++x) {
                const engine::Pixel p = picture->at(x, y);
                auto farEnd = [](int c) { return c < 128 ? 255 : 0; };
                picture->at(x, y) =
                    engine::MakePixel(farEnd(engine::Red(p)), farEnd(engine::Green(p)), farEnd(engine::Blue(p)));
            }
        changed_ = engine::PrepareTemplate(*picture);
        std::vector<std::uint8_t> bytes = engine::EncodeBmp24(*picture);
        ASSERT_TRUE(WriteWholeFile(path, bytes.data(), bytes.size()));
    }
    engine::PicTemplate changed_;
};

// The definition of a match's share, position by position, near where the picture stands
// on the stuck screen: the largest share and the first place with it in scan order.
engine::BestMatch BestNear(const engine::Image& screen, const engine::PicTemplate& pic, int x0, int y0, int reach) {
    const engine::Tolerance delta = *engine::ParseDelta("203040");
    engine::BestMatch best;
    best.counted = pic.opaque;
    best.matched = -1;
    for (int y = y0 - reach; y <= y0 + reach; ++y)
        for (int x = x0 - reach; x <= x0 + reach; ++x) {
            int matched = 0;
            for (int ty = 0; ty < pic.image.height; ++ty)
                for (int tx = 0; tx < pic.image.width; ++tx)
                    matched += pic.counts(tx, ty) && engine::Within(screen.at(x + tx, y + ty), pic.image.at(tx, ty), delta);
            if (matched > best.matched) best = {x, y, matched, pic.opaque};
        }
    return best;
}

TEST_F(StallOnAChangedPicture, TheStallSaysHowNearThePictureCameAndWhere) {
    Go();
    // The round clicks template 1 on the lobby and the ready screen, then waits for the
    // changed template 2, which the intro screen shows at its place.
    std::string line;
    ASSERT_TRUE(WaitUntil([&] { return !(line = LogLineStarting("stall: best match ")).empty(); }, 2 * kRoundTime))
        << testing::PrintToString(Log());
    ASSERT_EQ(StuckScreens().size(), 1u);
    std::optional<engine::Image> stuck = engine::DecodeBmp(ReadWholeFile(program_ / (L"Log\\" + StuckScreens()[0])));
    ASSERT_TRUE(stuck.has_value());
    const Placement shown = *ShownTemplate(Screen::Intro);
    ASSERT_EQ(shown.number, 2);
    const engine::BestMatch expected = BestNear(*stuck, changed_, shown.rect.left, shown.rect.top, 2);
    EXPECT_LE(std::abs(expected.x - shown.rect.left), 1);
    EXPECT_LE(std::abs(expected.y - shown.rect.top), 1);
    EXPECT_LT(expected.share(), 0.8) << "the probe cannot find it";
    EXPECT_GT(expected.share(), 0.6);
    EXPECT_EQ(line, "stall: " + DescribeBestMatch(expected, 0.8)) << testing::PrintToString(Log());
    EXPECT_NE(LogLineStarting("stall: waiting for 105602 for "), "") << testing::PrintToString(Log());
    CloseProgram();
}

// The emulator shows one colour only (a covered window, or a renderer the capture does not
// see): the stall says so instead of a match.
class StallOnABlackScreen : public EmulatorNotices {
protected:
    void PrepareFolder() override {
        ASSERT_TRUE(WriteShortStallLimit(program_));
        std::vector<std::uint8_t> bytes = engine::EncodeBmp24(engine::Image(kClientWidth, kClientHeight, 0));
        ASSERT_TRUE(WriteWholeFile(black_, bytes.data(), bytes.size()));
    }
    StandInOptions EmulatorOptions() const override {
        StandInOptions options = UnattendedRun::EmulatorOptions();
        options.screenPath = Narrow(black_);
        return options;
    }
    std::wstring black_ = program_ / L"black.bmp";
};

TEST_F(StallOnABlackScreen, TheStallSaysTheScreenIsAllOneColour) {
    Go();
    std::string line;
    ASSERT_TRUE(WaitUntil([&] { return !(line = LogLineStarting("stall: the stuck screen is all one colour")).empty(); },
                          kRoundTime))
        << testing::PrintToString(Log());
    EXPECT_EQ(line,
              "stall: the stuck screen is all one colour (000000): the emulator is minimised or covered, or its screen "
              "cannot be captured");
    EXPECT_EQ(LogLineStarting("stall: best match"), "") << "no match is looked for on a blank screen";
    CloseProgram();
}

}  // namespace
