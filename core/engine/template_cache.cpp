#include "template_cache.h"

#include <fstream>

#include "bmp.h"

namespace engine {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
    return bytes;
}

std::shared_ptr<const PicTemplate> TemplateCache::Load(const std::filesystem::path& path) {
    std::error_code ec;
    auto modified = std::filesystem::last_write_time(path, ec);
    if (ec) return nullptr;
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.modified == modified && it->second.bytes == bytes) return it->second.pic;

    std::optional<Image> image = DecodeBmp(ReadFileBytes(path, 4 * static_cast<std::uintmax_t>(kMaxBmpPixels) + 4096));
    if (!image) {
        if (it != entries_.end()) entries_.erase(it);
        return nullptr;
    }
    if (entries_.size() >= kMaxEntries) entries_.clear();
    auto pic = std::make_shared<const PicTemplate>(PrepareTemplate(std::move(*image)));
    entries_[path] = Entry{modified, bytes, pic};
    return pic;
}

}  // namespace engine
