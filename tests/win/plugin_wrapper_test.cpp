// The generated forwarding methods against the tests' automation object: every shape of
// out-parameters, result conversions, and methods the object does not have.
#include <windows.h>
#include <ole2.h>

#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "fixture/fixture_object.h"
#include "fixture_test.h"
#include "plugin_method_table.h"
#include "plugin_wrapper.h"

namespace {

// Runs each test on FixtureObjectTest's plugin. NextResult reaches the object's SetResult by name
// through InvokeForNumber.
class PluginWrapperTest : public FixtureObjectTest {
protected:
    // The next integer or real result of the fixture.
    void NextResult(double value) { plugin.InvokeForNumber("SetResult", {RealArg(value)}); }
};

// The out variables start at 99 so an untouched cell would show. The expected values follow one
// pattern: a first argument n comes back as 10n+1, 10n+2 and so on. FindStr with 3 gives 31 and
// 32, and GetWindowRect with 2 gives 21 to 24. GetCursorPos, which has no such argument, gives 1
// and 2. The result 5, set once, is returned by every method here.
TEST_F(PluginWrapperTest, EveryShapeOfOutParameters) {
    int32_t a = 99, b = 99, c = 99, d = 99;
    NextResult(5);
    EXPECT_EQ(plugin.FindStr(3, 0, 9, 9, "字", "ffffff", 0.9, a, b), 5);
    EXPECT_EQ(a, 31);
    EXPECT_EQ(b, 32);
    EXPECT_EQ(plugin.FindStrS(4, 0, 9, 9, "字", "ffffff", 0.9, a, b), "字");
    EXPECT_EQ(a, 41);
    EXPECT_EQ(b, 42);
    EXPECT_EQ(plugin.FindPic(5, 0, 9, 9, "a.bmp", "101010", 0.8, 0, a, b), 5);
    EXPECT_EQ(a, 51);
    EXPECT_EQ(b, 52);
    EXPECT_EQ(plugin.FindColor(6, 0, 9, 9, "ff0000", 1.0, 0, a, b), 5);
    EXPECT_EQ(a, 61);
    EXPECT_EQ(b, 62);
    EXPECT_EQ(plugin.FindStrWithFont(7, 0, 9, 9, "x", "000000", 1.0, "宋体", 12, 0, a, b), 5);
    EXPECT_EQ(a, 71);
    EXPECT_EQ(b, 72);
    EXPECT_EQ(plugin.GetResultPos("r", 8, a, b), 5);
    EXPECT_EQ(a, 81);
    EXPECT_EQ(b, 82);
    EXPECT_EQ(plugin.GetClientSize(9, a, b), 5);
    EXPECT_EQ(a, 91);
    EXPECT_EQ(b, 92);
    EXPECT_EQ(plugin.GetWindowRect(2, a, b, c, d), 5);
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), std::vector<int32_t>({21, 22, 23, 24}));
    EXPECT_EQ(plugin.GetCursorPos(a, b), 5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(plugin.GetScreenDataBmp(1, 0, 9, 9, a, b), 5);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
}

// x and y start at 500 and 600, yet the results depend only on the 40 passed. So the cells the
// wrapper sends do not carry the caller's values.
TEST_F(PluginWrapperTest, ClientToScreenSendsCellsThatStartAtZero) {
    int32_t x = 500, y = 600;
    plugin.ClientToScreen(40, x, y);
    EXPECT_EQ(x, 40);  // 0 sent + 40
    EXPECT_EQ(y, 41);
}

// After SetOutText the object fills its out cells with text. The wrapper turns each non-number
// cell into 0 instead of leaving the 99, while the method still returns 1.
TEST_F(PluginWrapperTest, OutCellsThatAreNoNumberGiveZero) {
    plugin.InvokeForNumber("SetOutText", {IntArg(1)});
    int32_t x = 99, y = 99;
    EXPECT_EQ(plugin.GetClientSize(1, x, y), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Integer results are truncated toward zero: 2.9 gives 2 and -2.9 gives -2. 2^31 wraps to
// INT32_MIN and 2^32 to 0, as a conversion modulo 2^32 gives, and NaN becomes 0.
TEST_F(PluginWrapperTest, ResultsBecomeTheProgramsTypes) {
    struct {
        double result;
        int32_t integer;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {2147483648.0, -2147483647 - 1}, {4294967296.0, 0},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto& c : cases) {
        NextResult(c.result);
        EXPECT_EQ(plugin.LeftClick(), c.integer) << c.result;
    }
    NextResult(0.1);
    EXPECT_EQ(plugin.ReadDouble(0, "0"), 0.1);
    EXPECT_EQ(plugin.ReadFloat(0, "0"), 0.1f);
    EXPECT_NE(static_cast<double>(plugin.ReadFloat(0, "0")), 0.1) << "narrowed to 32 bits";
    // The object's text shows the float arguments as they arrive. 1.5 is exact, and 0.1f prints as
    // 0.100000001, which shows the wrapper passes them as 32-bit floats.
    EXPECT_EQ(plugin.FindFloat(0, "0-ffff", 1.5f, 0.1f), "1.5,0.100000001");
    EXPECT_EQ(plugin.FloatToData(0.25f), "0.25");
}

// The fixture object has no Ocr, FindMulColor or FindShape. The wrapper answers these with empty
// text or 0 and also sets the out cells to 0.
TEST_F(PluginWrapperTest, MethodsTheObjectLacksGiveZeroOrEmpty) {
    int32_t x = 99, y = 99;
    EXPECT_EQ(plugin.Ocr(0, 0, 10, 10, "ffffff", 1.0), "");
    EXPECT_EQ(plugin.FindMulColor(0, 0, 10, 10, "ffffff", 1.0), 0);
    EXPECT_EQ(plugin.FindShape(0, 0, 10, 10, "0|0|ffffff", 1.0, 0, x, y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// A default-constructed wrapper holds no object. Each method returns its type's zero and clears
// its out parameters, as GetWindowRect's four cells show.
TEST(PluginWrapperEmpty, EveryMethodGivesZeroBeforeAnObjectExists) {
    PluginWrapper plugin;
    int32_t a = 99, b = 99, c = 99, d = 99;
    EXPECT_EQ(plugin.GetWindowRect(1, a, b, c, d), 0);
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(plugin.Ver(), "");
    EXPECT_EQ(plugin.ReadDouble(0, "0"), 0.0);
}

// Fixes the table's size and its first and last names, so a row added, dropped or moved shows up
// here. insert fails on a repeated name, which a map keyed by name would otherwise silently
// collapse.
TEST(PluginMethodTable, ListsEveryMethodOnceWithItsKinds) {
    ASSERT_EQ(kPluginMethodCount, 310u);
    EXPECT_STREQ(kPluginMethods[0].name, "Ver");
    EXPECT_STREQ(kPluginMethods[kPluginMethodCount - 1].name, "GetDict");
    std::set<std::string> names;
    for (size_t i = 0; i < kPluginMethodCount; ++i) EXPECT_TRUE(names.insert(kPluginMethods[i].name).second);
}

}  // namespace
