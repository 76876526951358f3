// Pictures the component's tests show in windows and cut templates from.
#pragma once

#include <filesystem>

#include "image.h"

namespace core_test {

// A textured picture in which every 8 x 8 cut-out occurs once, even at delta "203040"
// and sim 0.8, with a few flat sprites laid on top.
engine::Image MakeScene(int width, int height);

// Draws `sprite` onto `scene` with its top-left corner at (x, y).
void Paste(engine::Image& scene, const engine::Image& sprite, int x, int y);

void WriteBmp(const std::filesystem::path& path, const engine::Image& image);

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace core_test
