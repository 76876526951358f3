// Late-bound calls against a real automation object of the tests' own.
#include <windows.h>
#include <ole2.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "fixture/fixture_object.h"
#include "fixture_test.h"
#include "late_call.h"
#include "plugin_wrapper.h"

namespace {

class LateCallTest : public FixtureObjectTest {
protected:
    int32_t EchoNumber(double value) { return ToInt32(plugin.InvokeForNumber("Echo", {RealArg(value)})); }
};

TEST_F(LateCallTest, NumbersTruncateTowardZeroIntoTheLow32Bits) {
    struct {
        double result;
        int32_t expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483648.0, -2147483647 - 1},
        {4294967296.0, 0},
        {4294967297.5, 1},
        {-1.0, -1},
        {9.3e18, 0},  // beyond 64 bits
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (auto& c : cases) EXPECT_EQ(EchoNumber(c.result), c.expected) << c.result;
}

TEST_F(LateCallTest, ATextThatIsNoNumberGivesZero) {
    std::string text = "abc";
    EXPECT_EQ(plugin.InvokeForNumber("Echo", {TextArg(text)}), 0.0);
    std::string number = "12.5";
    EXPECT_EQ(plugin.InvokeForNumber("Echo", {TextArg(number)}), 12.5);
}

TEST_F(LateCallTest, ArgumentsAreCoercedToTheDeclaredTypes) {
    std::string twelve = "12";
    EXPECT_EQ(plugin.InvokeForNumber("Add", {TextArg(twelve), IntArg(30)}), 42.0);
    EXPECT_EQ(plugin.InvokeForNumber("Half", {IntArg(5)}), 2.5);
    EXPECT_EQ(plugin.InvokeForNumber("Half", {ShortRealArg(1.5f)}), 0.75);
    std::string point8 = "0.8";  // read the same on every locale
    EXPECT_EQ(plugin.InvokeForNumber("Half", {TextArg(point8)}), 0.4);
    std::string notANumber = "x";
    EXPECT_EQ(plugin.InvokeForNumber("Add", {TextArg(notANumber), IntArg(1)}), 0.0);
}

TEST_F(LateCallTest, TextsCrossBothWaysWithChineseCharacters) {
    std::string a = "夜神", b = "模拟器";
    EXPECT_EQ(plugin.InvokeForText("Join", {TextArg(a), TextArg(b)}), "夜神模拟器");
    EXPECT_EQ(plugin.InvokeForNumber("Length", {TextArg(a)}), 2.0);  // two UTF-16 units arrived
    EXPECT_EQ(plugin.InvokeForText("Seven", {}), "7");
    EXPECT_EQ(plugin.InvokeForText("Half", {RealArg(0.5)}), "0.25");
}

TEST_F(LateCallTest, FailuresGiveZeroOrEmptyText) {
    EXPECT_EQ(plugin.InvokeForNumber("NoSuchMethod", {}), 0.0);
    EXPECT_EQ(plugin.InvokeForText("NoSuchMethod", {}), "");
    EXPECT_EQ(plugin.InvokeForNumber("Fails", {}), 0.0);
    EXPECT_EQ(plugin.InvokeForNumber("Seven", {}), 7.0);
    EXPECT_EQ(plugin.InvokeForNumber("Seven", {IntArg(1)}), 0.0);  // more arguments than declared
    EXPECT_EQ(plugin.InvokeForText("Add", {IntArg(1), IntArg(2), IntArg(3)}), "");
}

TEST_F(LateCallTest, OutCellsComeBackAsIntegers) {
    OutCell x, y;
    EXPECT_EQ(plugin.InvokeForNumber("Cells", {IntArg(40), x.Arg(), y.Arg()}), 1.0);
    EXPECT_EQ(x.ReadInt(), 41);
    EXPECT_EQ(y.ReadInt(), 42);

    OutCell tenfold;
    EXPECT_EQ(plugin.InvokeForNumber("LongCell", {IntArg(7), tenfold.Arg()}), 1.0);
    EXPECT_EQ(tenfold.ReadInt(), 70);

    OutCell text;
    EXPECT_EQ(plugin.InvokeForNumber("TextCell", {text.Arg()}), 1.0);
    EXPECT_EQ(text.ReadInt(), 0);

    OutCell failed;
    EXPECT_EQ(plugin.InvokeForNumber("FailsWithCell", {failed.Arg()}), 0.0);
    EXPECT_EQ(failed.ReadInt(), 0) << "a failed call leaves no result in its cells";
}

TEST(LateCallWithoutObject, EveryCallGivesZeroOrEmpty) {
    PluginWrapper empty;
    EXPECT_EQ(empty.InvokeForNumber("Seven", {}), 0.0);
    EXPECT_EQ(empty.InvokeForText("Seven", {}), "");
    EXPECT_EQ(empty.MoveTo(1, 2), 0);
    EXPECT_EQ(empty.LeftClick(), 0);
    EXPECT_EQ(empty.FindPicE(0, 0, 1600, 900, "a.bmp", "203040", 0.8, 0), "");
    EXPECT_EQ(empty.BindWindow(1, "gdi2", "windows", "windows", 0), 0);
}

TEST(PluginWrapperCopy, SharesTheObjectAndReleasesIt) {
    OleInitialize(nullptr);
    IUnknown* object = CreateFixtureObject();
    ASSERT_NE(object, nullptr);
    {
        PluginWrapper first(object);
        PluginWrapper second(first);
        EXPECT_EQ(second.Object(), object);
        EXPECT_EQ(second.InvokeForNumber("Seven", {}), 7.0);
        object->AddRef();
        EXPECT_EQ(object->Release(), 3u);  // ours, first's and second's
    }
    EXPECT_EQ(object->Release(), 0u);  // both wrappers let go
    OleUninitialize();
}

}  // namespace
