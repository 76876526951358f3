#pragma once
// TarnholdMoney.ini beside the program, read with the profile functions: "[run]"
// "window=", "stall_minutes=" and "keep_display_on=", and where notices go, "[notify]"
// "url=", "kind=", "chat_id=", "secret=" and "every_rounds=". Notepad may have saved it as UTF-16,
// as UTF-8 with a byte-order mark or, by default since 2019, as UTF-8 without one; the
// profile functions read UTF-16 files as such but take any other file in the system's
// code page, so a UTF-8 file is read through a UTF-16 copy. Only a file that is not UTF-8
// is left to the system's code page.
#include <string>
#include <vector>

#include "notify_settings.h"
#include "run_settings.h"

// The file's values; none when it cannot be read. A file that is there but cannot be
// read (held by another program, a folder by that name, over 1 MB) is named in `notes`
// with the reason, for the run log; a missing file is not. `notify` gets the [notify]
// section's values when asked for.
SettingsFileValues ReadSettingsFile(const std::wstring& path, std::vector<std::string>& notes,
                                    NotifyFileValues* notify = nullptr);
