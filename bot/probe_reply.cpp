#include "probe_reply.h"

std::vector<std::string_view> SplitFields(std::string_view text, char delimiter) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != delimiter) continue;
        fields.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    if (start < text.size()) fields.push_back(text.substr(start));
    return fields;
}

namespace {

// Reads as ReadInteger does and tells whether the field had any digit.
bool ReadDigits(std::string_view field, int32_t& result) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Accumulate in 64 bits and keep the low 32, so that overlong numbers wrap, not trap.
    uint64_t value = 0;
    size_t first = i;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    if (negative) value = 0 - value;
    result = static_cast<int32_t>(static_cast<uint32_t>(value));
    return i > first;
}

}  // namespace

int32_t ReadInteger(std::string_view field) {
    int32_t value = 0;
    ReadDigits(field, value);
    return value;
}

bool ReadProbeReply(std::string_view reply, TemplatePoint& point) {
    std::vector<std::string_view> fields = SplitFields(reply, '|');
    if (fields.size() < 3) return false;
    point.x = ReadInteger(fields[1]);
    point.y = ReadInteger(fields[2]);
    // The index says whether a picture was found (-1: none). The corner alone cannot: a
    // picture in the very top-left corner of the screen is found at (0, 0).
    int32_t index = -1;
    return ReadDigits(fields[0], index) && index >= 0;
}

std::string TemplateName(int which) { return "10560" + std::to_string(which); }
std::string TemplateRelativePath(int which) { return "Bin\\Img\\" + TemplateName(which) + ".bmp"; }

std::string TemplatePath(const std::string& programDirectory, int which) {
    return programDirectory + "\\" + TemplateRelativePath(which);
}
