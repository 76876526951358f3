// What the program says when a run cannot see what it waits for, against the stand-in's
// window in this process: a screen smaller than the round's, told at "GO!"; a window
// minimised during a wait, or one that stops answering its messages, told while it lasts;
// and on a stall, how near the picture came
// on the stuck screen, or that the screen is all one colour.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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
    // A run whose round waits for a picture that does not come (the stand-in takes no
    // click), with nothing in the title.
    void LetTheRoundWait() {
        standIn_->Hang(true);
        Go();
        WaitForTheRoundToWait();
        ASSERT_EQ(Title(), "");
    }
    // The log has a line that starts with `began` and a later one that starts with `ended`.
    void ExpectToldInOrder(const std::string& began, const std::string& ended) const {
        const std::vector<std::string> lines = Log();
        auto at = [&](const std::string& start) {
            for (size_t i = 0; i < lines.size(); ++i)
                if (StartsWith(lines[i], start)) return static_cast<int>(i);
            return -1;
        };
        const int first = at(began), second = at(ended);
        EXPECT_GE(first, 0) << testing::PrintToString(lines);
        EXPECT_GT(second, first) << testing::PrintToString(lines);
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
    ASSERT_NO_FATAL_FAILURE(LetTheRoundWait());
    ShowWindow(standIn_->Handle(), SW_MINIMIZE);
    EXPECT_TRUE(WaitUntil([&] { return Title() == "TarnholdMoney – 模拟器窗口已最小化"; })) << Title();
    ShowWindow(standIn_->Handle(), SW_RESTORE);
    EXPECT_TRUE(WaitUntil([&] { return Title().empty(); })) << Title();
    EXPECT_EQ(Text(GoStopButton), "STOP!") << "the run goes on";
    CloseProgram();
    ExpectToldInOrder("the emulator window is minimised", "the emulator window is restored");
    EXPECT_TRUE(LogLineStarting("GO! window ").ends_with("\", screen 1600×900 pixels, display scale 100 %"))
        << testing::PrintToString(Log());
}

// The emulator stops answering its messages while a round waits: the program does not
// wait with it (its window answers), the title and the log say so while it lasts, and
// once the emulator answers again the notice goes and the round goes on. The stand-in's
// window belongs to this thread, so this thread hangs (inside the stand-in's message) and
// another one watches the program meanwhile.
TEST_F(EmulatorNotices, AnEmulatorThatStopsAnsweringIsToldWhileItLastsAndTheRoundGoesOn) {
    ASSERT_NO_FATAL_FAILURE(LetTheRoundWait());
    const HWND emulator = standIn_->Handle();
    ScopedHandle answer(CreateEventW(nullptr, TRUE, FALSE, AnswerEventName(emulator).c_str()));
    ASSERT_TRUE(answer.IsValid());
    bool told = false, programAnswered = false;
    std::string titleSeen, lineSeen;
    std::thread watcher([&] {
        told = WaitUntil([&] { return (titleSeen = Title()) == "TarnholdMoney – 模拟器没有响应"; });
        DWORD_PTR result = 0;
        programAnswered =
            SendMessageTimeoutW(program_.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 5000, &result) != 0;
        WaitUntil([&] { return !(lineSeen = LogLineStarting("the emulator window is not responding")).empty(); });
        SetEvent(answer);
    });
    // Returns when the watcher lets the stand-in answer again (or after a minute).
    SendMessageW(emulator, HangMessage(), 60000, 0);
    watcher.join();
    EXPECT_TRUE(told) << titleSeen;
    EXPECT_TRUE(programAnswered) << "the program's window answers while the emulator does not";
    EXPECT_EQ(lineSeen,
              "the emulator window is not responding: it has taken no message for 5 s; nothing on its screen is looked "
              "at until it answers again");

    EXPECT_TRUE(WaitUntil([&] { return Title().empty(); })) << Title();
    EXPECT_TRUE(WaitUntil([&] { return !LogLineStarting("the emulator window is responding again").empty(); }))
        << testing::PrintToString(Log());
    // The game moves on to the screen of template 2, and the round presses it there.
    standIn_->Hang(false);
    standIn_->ClickPicture();
    standIn_->ClickPicture();
    EXPECT_TRUE(WaitUntil([&] { return standIn_->Holding(); }, kRoundTime)) << "the round's next press arrived";
    EXPECT_EQ(Text(GoStopButton), "STOP!") << "the run goes on";
    CloseProgram();
    ExpectToldInOrder("the emulator window is not responding", "the emulator window is responding again");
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
