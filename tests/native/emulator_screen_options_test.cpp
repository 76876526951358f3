// The stand-in's options for showing a picture instead of the game, some of it moving.
#include <gtest/gtest.h>

#include "options.h"

namespace {

TEST(EmulatorScreenOptions, ReadsThePictureAndTheMovingPart) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string screen;
        uint32_t moving;
        std::string error;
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
    };
    for (const Case& c : cases) {
        StandInOptions options;
        std::string error;
        EXPECT_EQ(ParseOptions(c.arguments, options, error), c.ok) << error;
        EXPECT_EQ(error, c.error);
        if (!c.ok) continue;
        EXPECT_EQ(options.screenPath, c.screen);
        EXPECT_EQ(options.movingPercent, c.moving);
    }
}

}  // namespace
