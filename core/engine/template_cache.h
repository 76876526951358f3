// Decoded template pictures, kept while their file stays the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include "pic_template.h"

namespace engine {

// Each load looks at the file's modification time and size and decodes it again when
// either changed, so an edited template is never searched in its old form.
class TemplateCache {
public:
    // The template in `path`; null when the file is missing, unreadable or not a valid BMP.
    std::shared_ptr<const PicTemplate> Load(const std::filesystem::path& path);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::filesystem::file_time_type modified;
        std::uintmax_t bytes = 0;
        std::shared_ptr<const PicTemplate> pic;
    };
    static constexpr std::size_t kMaxEntries = 256;
    std::map<std::filesystem::path, Entry> entries_;
};

// Reads a whole file; empty when it cannot be read or is larger than `limit` bytes.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace engine
