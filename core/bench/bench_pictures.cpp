#include "bench_pictures.h"

#include <cstdio>

#include "bmp.h"
#include "template_cache.h"

namespace bench {

std::map<std::string, std::pair<int, int>> Places(int width, int height) {
    std::map<std::string, std::pair<int, int>> placed;
    int x = width - 40;
    for (const Shape& shape : kShapes) {
        x -= shape.w + 40;
        placed[shape.name] = {x, height - shape.h - 6};
    }
    return placed;
}

std::optional<engine::Image> LoadPicture(const std::string& name, const char* program) {
    const std::string path = std::string(TM_BENCH_IMAGES) + "/" + name + ".bmp";
    std::optional<engine::Image> im = engine::DecodeBmp(engine::ReadFileBytes(path, 1 << 26));
    if (!im || im->width != 1600 || im->height != 900) {
        std::fprintf(stderr, "%s: cannot read %s (1600 x 900 BMP; ./x bench makes it)\n", program, path.c_str());
        return std::nullopt;
    }
    return im;
}

}  // namespace bench
