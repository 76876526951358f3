#pragma once
// What a user may set for a run beyond the program's fixed behaviour: the title of the
// emulator window to bind, how long one wait for a picture may last before the stall
// alarm, and whether the display is kept on during a run. They come from
// TarnholdMoney.ini ("[run] window=", "stall_minutes=", "keep_display_on=") and from the
// command line ("--window TITLE", "--stall-minutes N", "--keep-display-on"), which wins.
// "--notify-test" asks for a test notice instead of a run.
// Plain text handling, no windows: the caller reads the file and the command line.
#include <optional>
#include <string>
#include <vector>

inline constexpr char kDefaultEmulatorTitle[] = "夜神模拟器";
inline constexpr double kDefaultStallMinutes = 10.0;

struct RunSettings {
    std::string windowTitle = kDefaultEmulatorTitle;
    double stallMinutes = kDefaultStallMinutes;
    bool keepDisplayOn = false;
    bool notifyTest = false;  // send a test notice, say how it went, and end
};

// The settings file's values as read: absent when the file or the key is not there.
struct SettingsFileValues {
    std::optional<std::string> window;
    std::optional<std::string> stallMinutes;
    std::optional<std::string> keepDisplayOn;
};

// A positive decimal number of minutes written with a point ("10", "0.05", " 2.5 "), or
// nothing for text, zero, a negative number, an infinity or anything left over.
std::optional<double> ParseStallMinutes(const std::string& text);

// The file's values, then the command line's over them. What cannot be used leaves the
// value as it was (in the end the default), and each such value is described in `notes`
// for the run log, as is every argument the program does not know.
RunSettings ResolveRunSettings(const SettingsFileValues& file, const std::vector<std::string>& arguments,
                               std::vector<std::string>& notes);
