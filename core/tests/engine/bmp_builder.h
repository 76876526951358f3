// Writes BMP files field by field, so tests can make valid files of every kind and
// files that lie in one chosen field.
#pragma once

#include <cstdint>
#include <vector>

namespace engine_test {

struct BmpSpec {
    int headerSize = 40;  // 12 (core), 40 (info), 108 (V4) or 124 (V5)
    int width = 0;
    int height = 0;  // negative: rows stored top-down
    int planes = 1;
    int bits = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::uint32_t colorsUsed = 0;        // written as is
    std::vector<std::uint32_t> masks;    // three bitfield masks (with compression 3)
    // Per row, top row first: palette indexes up to 8 bits, else the stored 24/32-bit value.
    std::vector<std::vector<std::uint32_t>> rows;
};

std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec);

}  // namespace engine_test
