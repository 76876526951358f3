#pragma once
// The stand-in's command line:
//   --log FILE              append every step, rejection and finished round to FILE (UTF-8)
//   --hold-ms N             how long the hold must last (default 3500)
//   --write-templates DIR   write the four template pictures into DIR and exit
//   --screen FILE           show this BMP picture (scaled to the client area) instead of the
//                           game's screens; the game still takes input, but shows no picture
//                           the program waits for, so a round waits for ever
//   --moving PERCENT        with --screen: the top PERCENT of the picture scrolls sideways,
//                           a few pixels every 40 ms, as a game's animated part does
//   --client WxH            a client area of W x H pixels instead of 1600 x 900, at most
//                           that; the pictures stay where they are, cut off at its edges
//   --dpi-unaware           the window is DPI-unaware, as an emulator without a DPI manifest
//                           is on Windows; without it the stand-in is per-monitor aware under
//                           Wine, which counts every program without a manifest as that
// While it runs, a test can make it stop answering its messages: post the registered
// message "TarnholdMoney.EmulatorStandIn.Hang" to its window with wParam the longest hang in
// milliseconds; set the event "TarnholdMoney.EmulatorStandIn.Answer.<window handle in
// decimal>" to end the hang sooner (HangMessage and AnswerEventName in game_window.h).
#include <cstdint>
#include <string>
#include <vector>

#include "game.h"

struct StandInOptions {
    std::string logPath;
    uint32_t holdMilliseconds = kDefaultHoldMilliseconds;
    std::string templateFolder;  // not empty: only write the templates
    std::string screenPath;      // not empty: show this picture instead of the game
    uint32_t movingPercent = 0;  // 0 to 100, with screenPath
    int clientWidth = kClientWidth;
    int clientHeight = kClientHeight;
    bool dpiUnaware = false;
};

// Reads the arguments after the program's name; on a bad one returns false and says why.
bool ParseOptions(const std::vector<std::string>& arguments, StandInOptions& options, std::string& error);
