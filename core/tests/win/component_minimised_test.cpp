// While the bound window is minimised the component captures nothing and finds nothing. A
// child of a minimised window keeps its client size, and under Wine the screen shows black
// where it was and its own DC its last picture, so only that rule stops a search there; a
// minimised top-level window has an empty client area besides.
#include <gtest/gtest.h>

#include <functional>

#include "late_bound.h"
#include "side_by_side.h"
#include "scene.h"
#include "test_windows.h"
#include "text.h"
#include "wait_until.h"

namespace {

using namespace core_test;
using engine::Image;

constexpr int kWidth = 160, kHeight = 120;

TEST(ComponentMinimised, CapturesAndFindsNothingWhileTheWindowIsMinimised) {
    ComApartment apartment;
    TempFolder folder;
    SetCursorPos(1900, 1060);
    // The scene with one black 8 x 8 block at (40, 30): a black picture and the colour black
    // are found there, and everywhere in a black frame.
    Image scene = MakeScene(kWidth, kHeight);
    scene.at(0, 0) = 0x102030;  // the texture's one black pixel
    Paste(scene, Image(8, 8, 0x000000), 40, 30);
    WriteBmp(folder.path() / "black.bmp", Image(8, 8, 0x000000));
    WriteBmp(folder.path() / "texture.bmp", engine::Crop(scene, {100, 60, 116, 76}));
    Component dm = Component::FromDll();
    ASSERT_TRUE(dm.get());
    ASSERT_EQ(dm.Int(L"SetPath", folder.path().wstring()), 1);

    struct Row {
        const char* call;
        std::function<std::wstring()> ask;
        std::wstring shown, minimised;
    };
    auto withOuts = [&](long result, const Out& x, const Out& y) {
        return std::to_wstring(result) + L" " + std::to_wstring(x.value()) + L" " + std::to_wstring(y.value());
    };
    const Row rows[] = {
        {"FindPicE", [&] { return dm.Text(L"FindPicE", 0, 0, kWidth, kHeight, L"texture.bmp", L"000000", 1.0, 0); },
         L"0|100|60", L"-1|-1|-1"},
        {"FindPicE black", [&] { return dm.Text(L"FindPicE", 0, 0, kWidth, kHeight, L"black.bmp", L"000000", 1.0, 0); },
         L"0|40|30", L"-1|-1|-1"},
        {"FindPic black",
         [&] {
             Out x, y;
             return withOuts(dm.Int(L"FindPic", 0, 0, kWidth, kHeight, L"black.bmp", L"000000", 1.0, 0, x, y), x, y);
         },
         L"0 40 30", L"-1 -1 -1"},
        {"FindPicEx",
         [&] { return dm.Text(L"FindPicEx", 0, 0, kWidth, kHeight, L"black.bmp|texture.bmp", L"000000", 1.0, 0); },
         L"0,40,30|1,100,60", L""},
        {"FindColor black",
         [&] {
             Out x, y;
             return withOuts(dm.Int(L"FindColor", 0, 0, kWidth, kHeight, L"000000", 1.0, 0, x, y), x, y);
         },
         L"1 40 30", L"0 -1 -1"},
        {"GetColor", [&] { return dm.Text(L"GetColor", 44, 34); }, L"000000", L""},
        {"Capture", [&] { return std::to_wstring(dm.Int(L"Capture", 0, 0, kWidth, kHeight, L"shot.bmp")); }, L"1",
         L"0"},
    };
    // Every row's call and answer, compared side by side.
    auto expected = [&](bool minimised) {
        std::vector<std::string> lines;
        for (const Row& row : rows) lines.push_back(std::string(row.call) + ": " + Narrow(minimised ? row.minimised : row.shown));
        return lines;
    };
    auto answers = [&] {
        std::vector<std::string> lines;
        for (const Row& row : rows) lines.push_back((std::string(row.call) + ": " + Narrow(row.ask())).substr(0, 60));
        return lines;
    };
    // A window shown again appears on the screen a moment later under Wine.
    auto expectShown = [&] {
        WaitUntil([&] { return answers() == expected(false); });
        EXPECT_SEQUENCE(expected(false), answers());
    };

    for (const bool child : {true, false}) {
        // The frame is the window that is minimised; the picture is bound.
        UniqueWindow frame = child ? MakeRecordingWindow(nullptr, {500, 300, 500 + kWidth + 40, 300 + kHeight + 40})
                                   : UniqueWindow();
        UniqueWindow picture = ShowPicture(scene, child ? 20 : 500, child ? 20 : 300, false, frame.get());
        HWND minimised = child ? frame.get() : picture.get();
        for (const wchar_t* display : {L"normal", L"gdi", L"gdi2"}) {
            SCOPED_TRACE(std::string(child ? "child of the minimised window, " : "minimised window, ") +
                         std::string(display, display + wcslen(display)));
            ASSERT_EQ(dm.Int(L"BindWindow", picture.get(), display, L"windows", L"windows", 0), 1);
            expectShown();
            ShowWindow(minimised, SW_MINIMIZE);
            PumpMessages();
            ASSERT_TRUE(IsIconic(minimised));
            EXPECT_EQ(dm.Int(L"IsBind", picture.get()), 1) << "still bound";
            EXPECT_SEQUENCE(expected(true), answers());
            // Shown again as it was first shown, not activated: under Wine without a window
            // manager a popup restored with activation stays off the screen.
            ShowWindow(minimised, SW_SHOWNOACTIVATE);
            UpdateWindow(minimised);
            PumpMessages();
            ASSERT_FALSE(IsIconic(minimised));
            expectShown();
        }
    }
}

}  // namespace
