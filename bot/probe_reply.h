#pragma once
// Reading the component's answer to a template search: "index|x|y".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TemplatePoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Fields of a text split at every delimiter: each delimiter ends a field, the text after
// the last one is a field only when it is not empty, and "" has no field. UTF-8 never
// carries a delimiter byte inside a multi-byte character, so bytes are split as they come.
std::vector<std::string_view> SplitFields(std::string_view text, char delimiter);

// A decimal integer as the usual text-to-integer rule reads it: leading blanks and one
// sign allowed, reading stops at the first non-digit, no digits gives 0.
int32_t ReadInteger(std::string_view field);

// Reads x and y from the second and third fields into the point and tells whether the
// first field, the index of the picture found, is 0 or more (found; -1 or no number is
// not). A reply with fewer than three fields is not found and leaves the point as it was.
bool ReadProbeReply(std::string_view reply, TemplatePoint& point);

// "10560N", the name of template 1..4.
std::string TemplateName(int which);
// The template picture of a round step (1 to 4) relative to the program's directory
// ("Bin\Img\105601.bmp"), and under it.
std::string TemplateRelativePath(int which);
std::string TemplatePath(const std::string& programDirectory, int which);
