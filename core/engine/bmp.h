// Reading and writing Windows BMP files, for templates and captures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image.h"

namespace engine {

// Decodes an uncompressed BMP of 1, 4, 8, 24 or 32 bits (32 also with 8-bit bitfield masks),
// bottom-up or top-down, with a core, info, V4 or V5 header. Anything malformed, truncated
// or larger than kMaxBmpPixels is rejected; no byte outside `bytes` is read.
std::optional<Image> DecodeBmp(std::span<const std::uint8_t> bytes);

// A 24-bit bottom-up BMP of `image`, as a capture is written.
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 26;  // 8192 x 8192

}  // namespace engine
