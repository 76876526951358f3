#include "options.h"

#include <charconv>

namespace {

bool ReadUnsigned(const std::string& text, uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && stop == end && !text.empty();
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, StandInOptions& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name != "--log" && name != "--hold-ms" && name != "--write-templates" && name != "--screen" &&
            name != "--moving") {
            error = "unknown option " + name;
            return false;
        }
        if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
            error = name + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (name == "--log") {
            options.logPath = value;
        } else if (name == "--write-templates") {
            options.templateFolder = value;
        } else if (name == "--screen") {
            options.screenPath = value;
        } else if (name == "--moving") {
            if (!ReadUnsigned(value, options.movingPercent) || options.movingPercent > 100) {
                error = "--moving takes a percentage from 0 to 100, not " + value;
                return false;
            }
        } else if (!ReadUnsigned(value, options.holdMilliseconds)) {
            error = "--hold-ms takes milliseconds, not " + value;
            return false;
        }
    }
    if (options.movingPercent > 0 && options.screenPath.empty()) {
        error = "--moving needs --screen";
        return false;
    }
    return true;
}
