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

int32_t ReadInteger(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Accumulate in 64 bits and keep the low 32, so that overlong numbers wrap, not trap.
    uint64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
    if (negative) value = 0 - value;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

bool ReadProbeReply(std::string_view reply, TemplatePoint& point) {
    std::vector<std::string_view> fields = SplitFields(reply, '|');
    if (fields.size() < 3) return false;
    point.x = ReadInteger(fields[1]);
    point.y = ReadInteger(fields[2]);
    return point.x > 0 || point.y > 0;
}

std::string TemplatePath(const std::string& programDirectory, int which) {
    return programDirectory + "\\Bin\\Img\\10560" + std::to_string(which) + ".bmp";
}
