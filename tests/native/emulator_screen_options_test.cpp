// The stand-in's options for what its screen shows: a picture instead of the game, some
// of it moving; a smaller client area; a DPI-unaware window.
#include <gtest/gtest.h>

#include "options.h"

namespace {

TEST(EmulatorScreenOptions, ReadsThePictureTheMovingPartTheClientSizeAndTheDpiMode) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string screen;
        uint32_t moving;
        std::string error;
        int width = kClientWidth;
        int height = kClientHeight;
        bool dpiUnaware = false;
    };
    const Case cases[] = {
        {{"--screen", "Z:\\pics\\map.bmp"}, true, "Z:\\pics\\map.bmp", 0, ""},
        {{"--screen", "map.bmp", "--moving", "30"}, true, "map.bmp", 30, ""},
        {{"--moving", "100", "--screen", "map.bmp"}, true, "map.bmp", 100, ""},
        {{"--screen", "map.bmp", "--moving", "101"}, false, "", 0, "--moving takes a percentage from 0 to 100, not 101"},
        {{"--screen", "map.bmp", "--moving", "a third"}, false, "", 0,
         "--moving takes a percentage from 0 to 100, not a third"},
        {{"--moving", "30"}, false, "", 0, "--moving needs --screen"},
        {{"--screen"}, false, "", 0, "--screen needs a value"},
        {{"--client", "420x790"}, true, "", 0, "", 420, 790},
        {{"--client", "1600x900", "--dpi-unaware"}, true, "", 0, "", 1600, 900, true},
        {{"--dpi-unaware", "--client", "1x1", "--log", "a.log"}, true, "", 0, "", 1, 1, true},
        {{"--dpi-unaware"}, true, "", 0, "", kClientWidth, kClientHeight, true},
        {{"--client", "1601x900"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not 1601x900"},
        {{"--client", "420x901"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not 420x901"},
        {{"--client", "0x790"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not 0x790"},
        {{"--client", "420X790"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not 420X790"},
        {{"--client", "420x"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not 420x"},
        {{"--client", "-4x790"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not -4x790"},
        {{"--client", "420x790x2"}, false, "", 0, "--client takes WIDTHxHEIGHT, at most 1600x900, not 420x790x2"},
        {{"--client"}, false, "", 0, "--client needs a value"},
        {{"--dpi-unaware", "yes"}, false, "", 0, "unknown option yes"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) line += argument + " ";
        SCOPED_TRACE(line);
        StandInOptions options;
        std::string error;
        EXPECT_EQ(ParseOptions(c.arguments, options, error), c.ok) << error;
        EXPECT_EQ(error, c.error);
        if (!c.ok) continue;
        EXPECT_EQ(options.screenPath, c.screen);
        EXPECT_EQ(options.movingPercent, c.moving);
        EXPECT_EQ(options.clientWidth, c.width);
        EXPECT_EQ(options.clientHeight, c.height);
        EXPECT_EQ(options.dpiUnaware, c.dpiUnaware);
    }
}

}  // namespace
