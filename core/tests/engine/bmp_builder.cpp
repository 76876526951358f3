#include "bmp_builder.h"

namespace engine_test {
namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> BuildBmp(const BmpSpec& s) {
    const bool core = s.headerSize == 12;
    const bool masksAfterHeader = s.headerSize == 40 && !s.masks.empty();
    const std::size_t paletteBytes = s.palette.size() * (core ? 3 : 4);
    const std::uint32_t dataAt =
        static_cast<std::uint32_t>(14 + s.headerSize + (masksAfterHeader ? 12 : 0) + paletteBytes);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put(out, 0, 4);  // file size, patched below
    Put(out, 0, 4);
    Put(out, dataAt, 4);
    Put(out, static_cast<std::uint32_t>(s.headerSize), 4);
    if (core) {
        Put(out, static_cast<std::uint32_t>(s.width), 2);
        Put(out, static_cast<std::uint32_t>(s.height), 2);
        Put(out, static_cast<std::uint32_t>(s.planes), 2);
        Put(out, static_cast<std::uint32_t>(s.bits), 2);
    } else {
        Put(out, static_cast<std::uint32_t>(s.width), 4);
        Put(out, static_cast<std::uint32_t>(s.height), 4);
        Put(out, static_cast<std::uint32_t>(s.planes), 2);
        Put(out, static_cast<std::uint32_t>(s.bits), 2);
        Put(out, s.compression, 4);
        Put(out, 0, 4);  // image size
        Put(out, 2835, 4);
        Put(out, 2835, 4);
        Put(out, s.colorsUsed, 4);
        Put(out, 0, 4);
        std::size_t written = 40;
        if (s.headerSize > 40) {
            for (std::size_t i = 0; i < 3; ++i) Put(out, i < s.masks.size() ? s.masks[i] : 0, 4);
            written += 12;
        }
        while (written < static_cast<std::size_t>(s.headerSize)) {
            out.push_back(0);
            ++written;
        }
        if (masksAfterHeader)
            for (std::uint32_t m : s.masks) Put(out, m, 4);
    }
    for (std::uint32_t c : s.palette) Put(out, c, core ? 3 : 4);

    const std::size_t stride = ((static_cast<std::size_t>(s.width) * s.bits + 31) / 32) * 4;
    const int rows = static_cast<int>(s.rows.size());
    for (int i = 0; i < rows; ++i) {
        const auto& row = s.rows[static_cast<std::size_t>(s.height < 0 ? i : rows - 1 - i)];
        std::vector<std::uint8_t> bytes(stride, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (s.bits <= 8) {
                std::size_t bit = x * static_cast<std::size_t>(s.bits);
                bytes[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - s.bits - bit % 8));
            } else {
                for (int b = 0; b < s.bits / 8; ++b)
                    bytes[x * static_cast<std::size_t>(s.bits / 8) + static_cast<std::size_t>(b)] =
                        static_cast<std::uint8_t>(row[x] >> (8 * b));
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(2 + i)] = static_cast<std::uint8_t>(out.size() >> (8 * i));
    return out;
}

}  // namespace engine_test
