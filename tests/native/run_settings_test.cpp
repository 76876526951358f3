// The run's settings: the file's values, the command line over them, and what is ignored.
#include "run_settings.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;
constexpr char kDefault[] = "夜神模拟器";

TEST(RunSettings, FileThenCommandLineThenDefaults) {
    struct Case {
        const char* what;
        SettingsFileValues file;
        Args arguments;
        std::string window;
        double stallMinutes;
        size_t notes;
        bool keepDisplayOn = false;
        bool notifyTest = false;
    };
    const Case cases[] = {
        {"no file, no arguments", {}, {}, kDefault, 10, 0},
        {"file with neither key", {std::nullopt, std::nullopt}, {}, kDefault, 10, 0},
        {"file's window", {"夜神模拟器1", std::nullopt}, {}, "夜神模拟器1", 10, 0},
        {"file's stall, three seconds", {std::nullopt, "0.05"}, {}, kDefault, 0.05, 0},
        {"spaces around the value", {" 夜神模拟器2 ", " 2.5 "}, {}, "夜神模拟器2", 2.5, 0},
        {"text", {std::nullopt, "ten"}, {}, kDefault, 10, 1},
        {"zero", {std::nullopt, "0"}, {}, kDefault, 10, 1},
        {"negative", {std::nullopt, "-3"}, {}, kDefault, 10, 1},
        {"a comma for the point", {std::nullopt, "0,05"}, {}, kDefault, 10, 1},
        {"an exponent", {std::nullopt, "1e3"}, {}, kDefault, 10, 1},
        {"infinity", {std::nullopt, "inf"}, {}, kDefault, 10, 1},
        {"empty value", {"", ""}, {}, kDefault, 10, 2},
        {"huge: taken, the alarm never comes", {std::nullopt, "99999999999"}, {}, kDefault, 99999999999.0, 0},
        {"command line over file", {"夜神模拟器1", "3"}, {"--window", "夜神模拟器2", "--stall-minutes", "0.05"},
         "夜神模拟器2", 0.05, 0},
        {"bad command line value keeps the file's", {std::nullopt, "3"}, {"--stall-minutes", "soon"}, kDefault, 3, 1},
        {"unknown argument", {}, {"--fast", "--window", "夜神模拟器1"}, "夜神模拟器1", 10, 1},
        {"option without its value", {}, {"--window"}, kDefault, 10, 1},
        {"file keeps the display on", {std::nullopt, std::nullopt, "1"}, {}, kDefault, 10, 0, true},
        {"file leaves it off", {std::nullopt, std::nullopt, "0"}, {}, kDefault, 10, 0, false},
        {"spaces around 1", {std::nullopt, std::nullopt, " 1 "}, {}, kDefault, 10, 0, true},
        {"yes is not 1", {std::nullopt, std::nullopt, "yes"}, {}, kDefault, 10, 1, false},
        {"2 is not 1", {std::nullopt, std::nullopt, "2"}, {}, kDefault, 10, 1, false},
        {"01 is not 1", {std::nullopt, std::nullopt, "01"}, {}, kDefault, 10, 1, false},
        {"empty keep display on", {std::nullopt, std::nullopt, ""}, {}, kDefault, 10, 1, false},
        {"switch over the file's 0", {std::nullopt, std::nullopt, "0"}, {"--keep-display-on"}, kDefault, 10, 0, true},
        {"switch among options, no value taken", {}, {"--keep-display-on", "--window", "夜神模拟器1"}, "夜神模拟器1", 10,
         0, true},
        {"switch after a bad file value", {std::nullopt, std::nullopt, "on"}, {"--keep-display-on"}, kDefault, 10, 1,
         true},
        {"the notice test, no value taken", {}, {"--notify-test", "--window", "夜神模拟器1"}, "夜神模拟器1", 10, 0, false,
         true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        RunSettings settings = ResolveRunSettings(c.file, c.arguments, notes);
        EXPECT_EQ(settings.windowTitle, c.window) << c.what;
        EXPECT_DOUBLE_EQ(settings.stallMinutes, c.stallMinutes) << c.what;
        EXPECT_EQ(settings.keepDisplayOn, c.keepDisplayOn) << c.what;
        EXPECT_EQ(settings.notifyTest, c.notifyTest) << c.what;
        EXPECT_EQ(notes.size(), c.notes) << c.what << (notes.empty() ? "" : ": " + notes.front());
    }
}

TEST(RunSettings, AnIgnoredValueIsNamedInItsNote) {
    std::vector<std::string> notes;
    ResolveRunSettings({std::nullopt, "-3"}, {}, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("\"-3\""), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("TarnholdMoney.ini"), std::string::npos) << notes[0];
    notes.clear();
    ResolveRunSettings({std::nullopt, std::nullopt, "yes"}, {}, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("\"yes\""), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("TarnholdMoney.ini"), std::string::npos) << notes[0];
}

}  // namespace
