#include "options.h"

#include <charconv>

namespace {

bool ReadUnsigned(const std::string& text, uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && stop == end && !text.empty();
}

// "WxH", each from 1 to the game's own size.
bool ReadClientSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    uint32_t w = 0, h = 0;
    if (x == std::string::npos || !ReadUnsigned(text.substr(0, x), w) || !ReadUnsigned(text.substr(x + 1), h) ||
        w == 0 || h == 0 || w > kClientWidth || h > kClientHeight)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& arguments, StandInOptions& options, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--dpi-unaware") {
            options.dpiUnaware = true;
            continue;
        }
        if (name != "--log" && name != "--hold-ms" && name != "--write-templates" && name != "--screen" &&
            name != "--moving" && name != "--client") {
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
        } else if (name == "--client") {
            if (!ReadClientSize(value, options.clientWidth, options.clientHeight)) {
                error = "--client takes WIDTHxHEIGHT, at most " + std::to_string(kClientWidth) + "x" +
                        std::to_string(kClientHeight) + ", not " + value;
                return false;
            }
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
