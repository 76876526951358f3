#pragma once
// The stand-in's command line:
//   --log FILE              append every step, rejection and finished round to FILE (UTF-8)
//   --hold-ms N             how long the hold must last (default 3500)
//   --write-templates DIR   write the four template pictures into DIR and exit
#include <cstdint>
#include <string>
#include <vector>

#include "game.h"

struct StandInOptions {
    std::string logPath;
    uint32_t holdMilliseconds = kDefaultHoldMilliseconds;
    std::string templateFolder;  // not empty: only write the templates
};

// Reads the arguments after the program's name; on a bad one returns false and says why.
bool ParseOptions(const std::vector<std::string>& arguments, StandInOptions& options, std::string& error);
