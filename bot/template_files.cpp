#include "template_files.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "bmp.h"
#include "probe_reply.h"
#include "program.h"
#include "scoped.h"
#include "text.h"

namespace {

// The whole file, or nothing when it cannot be opened or read in full.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    ScopedHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file.IsValid() || !GetFileSizeEx(file, &size) || size.QuadPart > 0x7FFFFFFF) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
}

}  // namespace

std::optional<engine::Image> ReadBmpFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return std::nullopt;
    return engine::DecodeBmp(bytes);
}

// The component's own decoder: a file it rejects would never be found on screen.
bool TemplateFileReadable(int which) { return ReadBmpFile(TemplatePath(ProgramDirectory(), which)).has_value(); }

int FirstUnreadableTemplate() {
    for (int which = 1; which <= 4; ++which)
        if (!TemplateFileReadable(which)) return which;
    return 0;
}
