#pragma once
// TarnholdMoney.ini beside the program, read with the profile functions: "[run]"
// "window=" and "stall_minutes=". Notepad may have saved it as UTF-16 or as UTF-8 with a
// byte-order mark; the profile functions read UTF-16 files as such but take any other
// file in the system's code page, so a UTF-8 file is read through a UTF-16 copy.
#include <string>

#include "run_settings.h"

SettingsFileValues ReadSettingsFile(const std::wstring& path);
