// Pointer and key input from the component arrives at the bound window, and at the
// child under the pointer, as the exact messages a window would get, in order.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "late_bound.h"
#include "side_by_side.h"
#include "test_windows.h"
#include "text.h"

namespace {

using namespace core_test;

// The parent at (60, 60) on the screen, 300 x 200; a child at (100, 50), 100 x 80 in it;
// a hidden child over the parent's top-left corner that must never receive anything.
constexpr POINT kParentAt = {60, 60};
constexpr RECT kChild = {100, 50, 200, 130};

struct Expected {
    const char* window;  // "parent" or "child"
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))); }
// A key message's lParam as its 32 bits: on 32-bit Windows the key-up bits make it negative.
LPARAM KeyDownBits(UINT scan, bool extended = false) {
    return 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? LPARAM{1} << 24 : 0);
}
LPARAM KeyUpBits(UINT scan, bool extended = false) { return KeyDownBits(scan, extended) | static_cast<LPARAM>(0xC0000000u); }

class ComponentInput : public testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1900, 1060);  // far from the windows: no real pointer messages
        parent_ = MakeRecordingWindow(nullptr, {kParentAt.x, kParentAt.y, kParentAt.x + 300, kParentAt.y + 200});
        child_ = MakeRecordingWindow(parent_.get(), kChild);
        hidden_ = MakeRecordingWindow(parent_.get(), {0, 0, 60, 60});
        ShowWindow(hidden_.get(), SW_HIDE);
        ASSERT_TRUE(dm_.get());
        ASSERT_EQ(dm_.Int(L"BindWindow", parent_.get(), L"gdi2", L"windows", L"windows", 0), 1);
        PumpMessages();
        Recorded().clear();
    }

    std::string Name(HWND hwnd) const {
        return hwnd == parent_.get() ? "parent" : hwnd == child_.get() ? "child" : hwnd == hidden_.get() ? "hidden" : "other";
    }

    std::string Describe(const char* window, UINT message, WPARAM wParam, LPARAM lParam) const {
        std::ostringstream line;
        line << window << ' ' << MessageName(message) << " w=" << std::hex << wParam << " l=" << lParam;
        return line.str();
    }

    // Compares what the windows received with the table, printing both side by side.
    void ExpectSequence(const std::vector<Expected>& expected) {
        PumpMessages();
        std::vector<std::string> want, seen;
        for (const Expected& e : expected) want.push_back(Describe(e.window, e.message, e.wParam, e.lParam));
        for (const SeenMessage& m : Recorded()) seen.push_back(Describe(Name(m.hwnd).c_str(), m.message, m.wParam, m.lParam));
        Recorded().clear();
        EXPECT_SEQUENCE(want, seen);
    }

    ComApartment apartment_;
    UniqueWindow parent_, child_, hidden_;
    Component dm_ = Component::FromDll();
};

TEST_F(ComponentInput, ClickOnTheParentAndOnTheChildInTheirCoordinates) {
    EXPECT_EQ(dm_.Int(L"MoveTo", 20, 30), 1);
    EXPECT_EQ(dm_.Int(L"LeftClick"), 1);
    EXPECT_EQ(dm_.Int(L"MoveTo", 120, 70), 1);
    EXPECT_EQ(dm_.Int(L"RightClick"), 1);
    ExpectSequence({
        {"parent", WM_MOUSEMOVE, 0, At(20, 30)},
        {"parent", WM_LBUTTONDOWN, MK_LBUTTON, At(20, 30)},
        {"parent", WM_LBUTTONUP, 0, At(20, 30)},
        {"child", WM_MOUSEMOVE, 0, At(20, 20)},
        {"child", WM_RBUTTONDOWN, MK_RBUTTON, At(20, 20)},
        {"child", WM_RBUTTONUP, 0, At(20, 20)},
    });
}

TEST_F(ComponentInput, DragMovesCarryTheButtonAndStayWithThePressedWindow) {
    dm_.Int(L"MoveTo", 150, 80);
    dm_.Int(L"LeftDown");
    dm_.Int(L"MoveTo", 180, 100);
    dm_.Int(L"MoveR", 70, 50);  // leaves the child: still the child's drag
    dm_.Int(L"LeftUp");
    dm_.Int(L"MoveTo", 250, 150);
    ExpectSequence({
        {"child", WM_MOUSEMOVE, 0, At(50, 30)},
        {"child", WM_LBUTTONDOWN, MK_LBUTTON, At(50, 30)},
        {"child", WM_MOUSEMOVE, MK_LBUTTON, At(80, 50)},
        {"child", WM_MOUSEMOVE, MK_LBUTTON, At(150, 100)},
        {"child", WM_LBUTTONUP, 0, At(150, 100)},
        {"parent", WM_MOUSEMOVE, 0, At(250, 150)},
    });
}

TEST_F(ComponentInput, DoubleClickAndHeldRightButton) {
    dm_.Int(L"MoveTo", 110, 60);
    dm_.Int(L"LeftDoubleClick");
    dm_.Int(L"RightDown");
    dm_.Int(L"MoveTo", 112, 61);
    dm_.Int(L"RightUp");
    ExpectSequence({
        {"child", WM_MOUSEMOVE, 0, At(10, 10)},
        {"child", WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10)},
        {"child", WM_LBUTTONUP, 0, At(10, 10)},
        {"child", WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 10)},
        {"child", WM_LBUTTONUP, 0, At(10, 10)},
        {"child", WM_RBUTTONDOWN, MK_RBUTTON, At(10, 10)},
        {"child", WM_MOUSEMOVE, MK_RBUTTON, At(12, 11)},
        {"child", WM_RBUTTONUP, 0, At(12, 11)},
    });
}

TEST_F(ComponentInput, HiddenChildrenAreSkipped) {
    dm_.Int(L"MoveTo", 10, 10);
    dm_.Int(L"LeftClick");
    ExpectSequence({
        {"parent", WM_MOUSEMOVE, 0, At(10, 10)},
        {"parent", WM_LBUTTONDOWN, MK_LBUTTON, At(10, 10)},
        {"parent", WM_LBUTTONUP, 0, At(10, 10)},
    });
}

TEST_F(ComponentInput, WheelCarriesScreenCoordinates) {
    dm_.Int(L"MoveTo", 130, 90);
    dm_.Int(L"WheelUp");
    dm_.Int(L"WheelDown");
    ExpectSequence({
        {"child", WM_MOUSEMOVE, 0, At(30, 40)},
        {"child", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(kParentAt.x + 130, kParentAt.y + 90)},
        {"child", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), At(kParentAt.x + 130, kParentAt.y + 90)},
    });
}

TEST_F(ComponentInput, KeysGoToTheWindowUnderThePointerWithScanCodes) {
    dm_.Int(L"MoveTo", 130, 90);
    EXPECT_EQ(dm_.Int(L"KeyPress", 'A'), 1);
    EXPECT_EQ(dm_.Int(L"KeyDown", VK_LEFT), 1);
    EXPECT_EQ(dm_.Int(L"KeyUp", VK_LEFT), 1);
    dm_.Int(L"MoveTo", 5, 150);
    EXPECT_EQ(dm_.Int(L"KeyDown", VK_RETURN), 1);
    EXPECT_EQ(dm_.Int(L"KeyPress", 0), 0);
    EXPECT_EQ(dm_.Int(L"KeyPress", 300), 0);
    // Scan codes of a US keyboard: A 0x1E, Left 0x4B (extended), Enter 0x1C.
    ExpectSequence({
        {"child", WM_MOUSEMOVE, 0, At(30, 40)},
        {"child", WM_KEYDOWN, 'A', KeyDownBits(0x1E)},
        {"child", WM_KEYUP, 'A', KeyUpBits(0x1E)},
        {"child", WM_KEYDOWN, VK_LEFT, KeyDownBits(0x4B, true)},
        {"child", WM_KEYUP, VK_LEFT, KeyUpBits(0x4B, true)},
        {"parent", WM_MOUSEMOVE, 0, At(5, 150)},
        {"parent", WM_KEYDOWN, VK_RETURN, KeyDownBits(0x1C)},
    });
}

// Input the component could not deliver says why through GetLastError: 1400
// (ERROR_INVALID_WINDOW_HANDLE) once the bound window is gone, for every kind of input in
// both modes; delivered input leaves it 0, and binding starts afresh.
TEST_F(ComponentInput, InputToAGoneWindowFailsAndGetLastErrorSaysWhy) {
    struct Input {
        const wchar_t* method;
        std::function<long(Component&)> call;
    };
    const Input inputs[] = {
        {L"MoveTo", [](Component& dm) { return dm.Int(L"MoveTo", 20, 30); }},
        {L"MoveR", [](Component& dm) { return dm.Int(L"MoveR", 5, 5); }},
        {L"LeftClick", [](Component& dm) { return dm.Int(L"LeftClick"); }},
        {L"LeftDoubleClick", [](Component& dm) { return dm.Int(L"LeftDoubleClick"); }},
        {L"LeftDown", [](Component& dm) { return dm.Int(L"LeftDown"); }},
        {L"LeftUp", [](Component& dm) { return dm.Int(L"LeftUp"); }},
        {L"RightClick", [](Component& dm) { return dm.Int(L"RightClick"); }},
        {L"RightDown", [](Component& dm) { return dm.Int(L"RightDown"); }},
        {L"RightUp", [](Component& dm) { return dm.Int(L"RightUp"); }},
        {L"WheelUp", [](Component& dm) { return dm.Int(L"WheelUp"); }},
        {L"WheelDown", [](Component& dm) { return dm.Int(L"WheelDown"); }},
        {L"KeyPress", [](Component& dm) { return dm.Int(L"KeyPress", 'A'); }},
        {L"KeyDown", [](Component& dm) { return dm.Int(L"KeyDown", 'A'); }},
        {L"KeyUp", [](Component& dm) { return dm.Int(L"KeyUp", 'A'); }},
    };
    EXPECT_EQ(dm_.Int(L"GetLastError"), 0) << "nothing tried yet";
    for (const wchar_t* mode : {L"windows", L"normal"}) {
        for (const Input& input : inputs) {
            SCOPED_TRACE(Narrow(mode) + " " + Narrow(input.method));
            // A child: without a window manager Wine waits two seconds to hide a top-level one.
            UniqueWindow window = MakeRecordingWindow(parent_.get(), {220, 140, 290, 190});
            ASSERT_EQ(dm_.Int(L"BindWindow", window.get(), L"gdi2", mode, mode, 0), 1);
            // Real input would press the system's own buttons: delivered here by posting only.
            if (mode == std::wstring(L"windows")) {
                EXPECT_EQ(input.call(dm_), 1);
                EXPECT_EQ(dm_.Int(L"GetLastError"), 0);
            }
            window.reset();
            EXPECT_EQ(input.call(dm_), 0);
            EXPECT_EQ(dm_.Int(L"GetLastError"), ERROR_INVALID_WINDOW_HANDLE);
        }
    }
    // A new binding starts with no failure; what it delivers leaves none.
    ASSERT_EQ(dm_.Int(L"BindWindow", parent_.get(), L"gdi2", L"windows", L"windows", 0), 1);
    EXPECT_EQ(dm_.Int(L"GetLastError"), 0);
    EXPECT_EQ(dm_.Int(L"MoveTo", 20, 30), 1);
    EXPECT_EQ(dm_.Int(L"LeftClick"), 1);
    EXPECT_EQ(dm_.Int(L"GetLastError"), 0);
}

TEST_F(ComponentInput, RealPointerModeMovesTheCursorAndClicksThere) {
    ASSERT_EQ(dm_.Int(L"BindWindow", parent_.get(), L"gdi2", L"normal", L"normal", 0), 1);
    struct Restore {
        ~Restore() { SetCursorPos(1900, 1060); }
    } restore;
    EXPECT_EQ(dm_.Int(L"MoveTo", 40, 25), 1);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, kParentAt.x + 40);
    EXPECT_EQ(cursor.y, kParentAt.y + 25);
    EXPECT_EQ(dm_.Int(L"LeftClick"), 1);
    // Real input passes through the system's queue: wait until the release has been
    // delivered (or a generous deadline has passed), then compare.
    auto buttons = [] {
        std::vector<SeenMessage> seen;
        for (const SeenMessage& m : Recorded())
            if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) seen.push_back(m);
        return seen;
    };
    for (ULONGLONG deadline = GetTickCount64() + 10000; GetTickCount64() < deadline;) {
        PumpMessages();
        std::vector<SeenMessage> seen = buttons();
        if (!seen.empty() && seen.back().message == WM_LBUTTONUP) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    Recorded() = buttons();
    ExpectSequence({
        {"parent", WM_LBUTTONDOWN, MK_LBUTTON, At(40, 25)},
        {"parent", WM_LBUTTONUP, 0, At(40, 25)},
    });
}

}  // namespace
