#include "bmp.h"

#include <bit>

namespace engine {
namespace {

// Bounds-checked little-endian reads: out-of-range reads report failure instead of reading.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::uint64_t offset, std::uint64_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::uint32_t u16(std::size_t at) const { return bytes_[at] | (bytes_[at + 1] << 8); }
    std::uint32_t u32(std::size_t at) const {
        return bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) |
               (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    const std::uint8_t* data(std::size_t at) const { return bytes_.data() + at; }

private:
    std::span<const std::uint8_t> bytes_;
};

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top-down
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    std::size_t paletteAt = 0;
    std::size_t paletteEntrySize = 4;
};

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// A channel mask must be 8 contiguous bits; returns its shift.
std::optional<int> MaskShift(std::uint32_t mask) {
    if (mask == 0) return std::nullopt;
    int shift = std::countr_zero(mask);
    if ((mask >> shift) != 0xFF) return std::nullopt;
    return shift;
}

std::optional<Header> ReadHeader(const Reader& in) {
    if (!in.has(0, kFileHeaderSize + 4)) return std::nullopt;
    if (in.u16(0) != 0x4D42) return std::nullopt;  // "BM"
    std::uint32_t dibSize = in.u32(kFileHeaderSize);
    if (!in.has(kFileHeaderSize, dibSize)) return std::nullopt;
    Header h;
    const std::size_t at = kFileHeaderSize;
    if (dibSize == 12) {
        h.width = in.u16(at + 4);
        h.height = in.u16(at + 6);
        if (in.u16(at + 8) != 1) return std::nullopt;
        h.bits = in.u16(at + 10);
        h.paletteEntrySize = 3;
    } else if (dibSize == 40 || dibSize == 52 || dibSize == 56 || dibSize == 108 || dibSize == 124) {
        h.width = in.i32(at + 4);
        h.height = in.i32(at + 8);
        if (in.u16(at + 12) != 1) return std::nullopt;
        h.bits = in.u16(at + 14);
        h.compression = in.u32(at + 16);
        h.colorsUsed = in.u32(at + 32);
    } else {
        return std::nullopt;
    }
    h.paletteAt = at + dibSize;
    if (h.compression == kBiBitfields) {
        if (h.bits != 32) return std::nullopt;
        // An info header keeps the masks after itself; later headers hold them inside.
        std::size_t masksAt = dibSize == 40 ? at + dibSize : at + 40;
        if (!in.has(masksAt, 12)) return std::nullopt;
        for (int i = 0; i < 3; ++i) h.masks[i] = in.u32(masksAt + 4 * static_cast<std::size_t>(i));
        if (dibSize == 40) h.paletteAt += 12;
    } else if (h.compression != kBiRgb) {
        return std::nullopt;
    }
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) return std::nullopt;
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return std::nullopt;
    std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width > kMaxBmpPixels || rows > kMaxBmpPixels || h.width * rows > kMaxBmpPixels) return std::nullopt;
    return h;
}

std::optional<std::vector<Pixel>> ReadPalette(const Reader& in, const Header& h) {
    std::vector<Pixel> palette;
    if (h.bits > 8) return palette;
    std::uint32_t full = 1u << h.bits;
    std::uint32_t count = h.colorsUsed == 0 ? full : h.colorsUsed;
    if (count > full) return std::nullopt;
    if (!in.has(h.paletteAt, std::uint64_t{count} * h.paletteEntrySize)) return std::nullopt;
    palette.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = in.data(h.paletteAt + i * h.paletteEntrySize);  // B, G, R
        palette[i] = MakePixel(e[2], e[1], e[0]);
    }
    return palette;
}

}  // namespace

std::optional<Image> DecodeBmp(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    std::optional<Header> header = ReadHeader(in);
    if (!header) return std::nullopt;
    const Header& h = *header;
    std::optional<std::vector<Pixel>> palette = ReadPalette(in, h);
    if (!palette) return std::nullopt;
    int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        std::optional<int> s = MaskShift(h.masks[i]);
        if (!s) return std::nullopt;
        shifts[i] = *s;
    }

    const int width = static_cast<int>(h.width);
    const int height = static_cast<int>(h.height < 0 ? -h.height : h.height);
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * h.bits + 31) / 32) * 4;
    const std::uint32_t dataAt = in.u32(10);
    if (!in.has(dataAt, stride * static_cast<std::uint64_t>(height))) return std::nullopt;

    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        int fileRow = h.height < 0 ? y : height - 1 - y;
        const std::uint8_t* row = in.data(dataAt + stride * static_cast<std::uint64_t>(fileRow));
        Pixel* out = image.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (h.bits <= 8) {
                std::uint32_t bitPos = static_cast<std::uint32_t>(x) * h.bits;
                std::uint32_t index = (row[bitPos / 8] >> (8 - h.bits - bitPos % 8)) & ((1u << h.bits) - 1);
                if (index >= palette->size()) return std::nullopt;
                out[x] = (*palette)[index];
            } else if (h.bits == 24) {
                const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
                out[x] = MakePixel(p[2], p[1], p[0]);
            } else {
                const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
                std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
                out[x] = MakePixel(v >> shifts[0], v >> shifts[1], v >> shifts[2]);
            }
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    const std::size_t stride = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t{3};
    const std::size_t dataSize = stride * static_cast<std::size_t>(image.height);
    const std::size_t dataAt = kFileHeaderSize + 40;
    std::vector<std::uint8_t> out(dataAt + dataSize, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        out[at] = static_cast<std::uint8_t>(v);
        out[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put16(0, 0x4D42);
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, static_cast<std::uint32_t>(dataAt));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(image.width));
    put32(22, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<std::uint32_t>(dataSize));
    put32(38, 2835);  // 72 dpi
    put32(42, 2835);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = out.data() + dataAt + stride * static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            Pixel p = image.at(x, y);
            row[3 * x] = static_cast<std::uint8_t>(Blue(p));
            row[3 * x + 1] = static_cast<std::uint8_t>(Green(p));
            row[3 * x + 2] = static_cast<std::uint8_t>(Red(p));
        }
    }
    return out;
}

}  // namespace engine
