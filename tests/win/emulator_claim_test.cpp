// Copies of the program side by side: each claims an emulator window of its own, the
// title is the one asked for, and a claim ends with its holder.
#include "emulator_binding.h"

#include <windows.h>

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "message_box_watcher.h"
#include "titled_window.h"

namespace {

TEST(EmulatorClaim, EachClaimGetsAWindowOfItsOwnUntilNoneIsLeft) {
    TitledWindow first(L"夜神模拟器"), second(L"夜神模拟器"), other(L"夜神模拟器1");
    auto a = std::make_unique<EmulatorClaim>();
    EmulatorClaim b, c;
    HWND windowA = nullptr, windowB = nullptr, windowC = nullptr;
    ASSERT_TRUE(ClaimEmulatorWindow("夜神模拟器", *a, windowA));
    ASSERT_TRUE(ClaimEmulatorWindow("夜神模拟器", b, windowB));
    EXPECT_EQ((std::set<HWND>{windowA, windowB}), (std::set<HWND>{first.Handle(), second.Handle()}));
    {
        MessageBoxWatcher boxes(nullptr);
        EXPECT_FALSE(ClaimEmulatorWindow("夜神模拟器", c, windowC)) << "both are claimed";
        EXPECT_EQ(boxes.Result().text, "没有找到安卓模拟器窗口。");
    }
    a.reset();  // the copy that held it ends
    ASSERT_TRUE(ClaimEmulatorWindow("夜神模拟器", c, windowC));
    EXPECT_EQ(windowC, windowA);
    // Another title binds that window, whatever the default title's claims.
    HWND named = nullptr;
    EmulatorClaim d;
    ASSERT_TRUE(ClaimEmulatorWindow("夜神模拟器1", d, named));
    EXPECT_EQ(named, other.Handle());
}

}  // namespace
