// Any bytes: the decoder never reads outside them, and what it accepts survives being
// written as a 24-bit BMP and read again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past the end.
    std::vector<std::uint8_t> bytes(data, data + size);
    std::optional<engine::Image> image = engine::DecodeBmp(std::span(bytes.data(), bytes.size()));
    if (!image) return 0;
    if (image->width <= 0 || image->height <= 0 ||
        image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
        std::abort();
    std::optional<engine::Image> again = engine::DecodeBmp(engine::EncodeBmp24(*image));
    if (!again || again->pixels != image->pixels) std::abort();
    return 0;
}
