#include "run_settings.h"

#include <charconv>
#include <cmath>

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void TakeWindow(const std::string& value, const char* from, RunSettings& settings, std::vector<std::string>& notes) {
    const std::string title = Trimmed(value);
    if (title.empty()) {
        notes.push_back(std::string("empty window title ignored (") + from + ")");
        return;
    }
    settings.windowTitle = title;
}

void TakeStallMinutes(const std::string& value, const char* from, RunSettings& settings,
                      std::vector<std::string>& notes) {
    if (std::optional<double> minutes = ParseStallMinutes(value)) {
        settings.stallMinutes = *minutes;
        return;
    }
    notes.push_back("stall minutes \"" + value + "\" ignored (" + from + "): a number of minutes above 0 is needed");
}

// "0" or "1", with spaces around it or not.
void TakeKeepDisplayOn(const std::string& value, const char* from, RunSettings& settings,
                       std::vector<std::string>& notes) {
    const std::string flag = Trimmed(value);
    if (flag == "0" || flag == "1") {
        settings.keepDisplayOn = flag == "1";
        return;
    }
    notes.push_back("keep display on \"" + value + "\" ignored (" + from + "): 0 or 1 is needed");
}

}  // namespace

std::optional<double> ParseStallMinutes(const std::string& text) {
    const std::string number = Trimmed(text);
    double minutes = 0;
    const char* end = number.data() + number.size();
    auto [stop, status] = std::from_chars(number.data(), end, minutes, std::chars_format::fixed);
    if (number.empty() || status != std::errc() || stop != end) return std::nullopt;
    if (!std::isfinite(minutes) || minutes <= 0) return std::nullopt;
    return minutes;
}

RunSettings ResolveRunSettings(const SettingsFileValues& file, const std::vector<std::string>& arguments,
                               std::vector<std::string>& notes) {
    RunSettings settings;
    if (file.window) TakeWindow(*file.window, "TarnholdMoney.ini", settings, notes);
    if (file.stallMinutes) TakeStallMinutes(*file.stallMinutes, "TarnholdMoney.ini", settings, notes);
    if (file.keepDisplayOn) TakeKeepDisplayOn(*file.keepDisplayOn, "TarnholdMoney.ini", settings, notes);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--keep-display-on" || name == "--notify-test") {  // switches: they take no value
            (name == "--notify-test" ? settings.notifyTest : settings.keepDisplayOn) = true;
            continue;
        }
        const bool known = name == "--window" || name == "--stall-minutes";
        if (!known) {
            notes.push_back("unknown argument \"" + name + "\" ignored");
            continue;
        }
        if (i + 1 == arguments.size()) {
            notes.push_back(name + " without a value ignored");
            continue;
        }
        const std::string& value = arguments[++i];
        if (name == "--window")
            TakeWindow(value, "command line", settings, notes);
        else
            TakeStallMinutes(value, "command line", settings, notes);
    }
    return settings;
}
