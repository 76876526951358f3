#pragma once
// The four template pictures under the program's directory, looked at before a run
// starts and whenever a probe finds nothing: a run without them could only wait for ever.
#include <optional>
#include <string>

#include "image.h"

// The picture in a BMP file as the component decodes it; nothing when the file cannot be
// read whole or the component would not take it.
std::optional<engine::Image> ReadBmpFile(const std::string& path);

// Whether template 1..4 exists and is a BMP file the component can decode.
bool TemplateFileReadable(int which);

// The first of the four templates that is missing or unreadable, or 0 when all are fine.
int FirstUnreadableTemplate();
