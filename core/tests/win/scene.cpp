#include "scene.h"

#include <windows.h>

#include <fstream>

#include "bmp.h"

namespace core_test {

engine::Image MakeScene(int width, int height) {
    engine::Image scene(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // An integer hash: neighbouring pixels are unrelated.
            std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            scene.at(x, y) = h & 0xFFFFFFu;
        }
    return scene;
}

void Paste(engine::Image& scene, const engine::Image& sprite, int x, int y) {
    for (int sy = 0; sy < sprite.height; ++sy)
        for (int sx = 0; sx < sprite.width; ++sx) scene.at(x + sx, y + sy) = sprite.at(sx, sy);
}

void WriteBmp(const std::filesystem::path& path, const engine::Image& image) {
    std::vector<std::uint8_t> bytes = engine::EncodeBmp24(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFolder::TempFolder() {
    path_ = std::filesystem::temp_directory_path() /
            (L"core_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace core_test
