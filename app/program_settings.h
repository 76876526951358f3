#pragma once
// The settings this copy of the program runs with: TarnholdMoney.ini beside the program,
// then the command line over it; the defaults until they are read.
#include <string>
#include <vector>

#include "notify_settings.h"
#include "run_settings.h"

const RunSettings& ProgramSettings();
// Where stall and fault notices go ([notify]); no channel when none is set or it cannot work.
const NotifySettings& ProgramNotifySettings();
// Reads them once at start-up; returns what was ignored or could not be read, for the log.
std::vector<std::string> LoadProgramSettings();
