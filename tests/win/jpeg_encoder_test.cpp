// The stuck screen as a JPEG: GDI+'s encoder fed a DIB's pixels, the bytes decoded back
// by GDI+ as a phone would show them.
#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib.h"
#include "game.h"
#include "gdiplus_bitmap.h"
#include "gdiplus_scoped.h"
#include "jpeg_encoder.h"
#include "scene.h"
#include "scoped.h"
#include "test_images.h"

namespace {

using namespace Gdiplus::DllExports;

// Every channel takes this and more (WeCom's image message stops at 2 MB); a stuck
// screen should stay well inside it.
constexpr size_t kStuckScreenLimit = 400 * 1024;
// How far a pixel may move, per colour, in the middle of a flat block or along a gentle
// gradient at the stuck screen's quality.
constexpr int kTolerance = 12;

// Not multiples of JPEG's 8- and 16-pixel blocks, so that the edges are partial ones.
constexpr int kWidth = 333;
constexpr int kHeight = 217;
// Six blocks across (the last three pixels wider), three down; a gradient band beneath.
constexpr int kBlock = 55;
constexpr int kBandTop = 3 * kBlock;

constexpr uint32_t kBlockColours[3][6] = {
    {0xC81E1E, 0x1EC81E, 0x1E1EC8, 0xF0F0F0, 0x101010, 0xE6C832},
    {0x32A0DC, 0xDC32A0, 0x808080, 0xFF8000, 0x008080, 0x5A3214},
    {0xB4DCB4, 0x2850A0, 0xA0A028, 0xFAD2DC, 0x46005A, 0x64C8C8},
};

uint32_t GradientAt(int x) {
    const int level = x * 255 / (kWidth - 1);
    return static_cast<uint32_t>(level << 16 | (255 - level) << 8 | 128);
}

void PaintKnownPicture(const Dib& dib) {
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            dib.Row(y)[x] = y < kBandTop ? kBlockColours[y / kBlock][std::min(x / kBlock, 5)] : GradientAt(x);
}

struct Probe {
    int x, y;
    uint32_t colour;
};

// Block centres, and points along the gradient band's middle row.
std::vector<Probe> Probes() {
    std::vector<Probe> probes;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            probes.push_back({column * kBlock + kBlock / 2, row * kBlock + kBlock / 2, kBlockColours[row][column]});
    for (int x = 8; x < kWidth - 8; x += 40) probes.push_back({x, (kBandTop + kHeight) / 2, GradientAt(x)});
    return probes;
}

bool IsJpeg(const std::string& bytes) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const size_t n = bytes.size();
    return n > 4 && byte(0) == 0xFF && byte(1) == 0xD8 && byte(n - 2) == 0xFF && byte(n - 1) == 0xD9;
}

// The bytes decoded back by GDI+, once they are a JPEG of the picture's size; null (and the
// test failed) otherwise.
ScopedImage DecodedAs(const std::string& bytes, int width, int height) {
    if (!IsJpeg(bytes)) {
        ADD_FAILURE() << "not a JPEG: " << bytes.size() << " bytes";
        return ScopedImage();
    }
    ScopedImage decoded(DecodeOwnedBitmap({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()}));
    UINT decodedWidth = 0, decodedHeight = 0;
    if (decoded) {
        GdipGetImageWidth(decoded, &decodedWidth);
        GdipGetImageHeight(decoded, &decodedHeight);
    }
    if (decodedWidth != static_cast<UINT>(width) || decodedHeight != static_cast<UINT>(height)) {
        ADD_FAILURE() << "decoded as " << decodedWidth << "x" << decodedHeight << " for " << width << "x" << height;
        return ScopedImage();
    }
    return decoded;
}

uint32_t PixelOf(Gdiplus::GpImage* image, int x, int y) {
    Gdiplus::ARGB argb = 0;
    GdipBitmapGetPixel(reinterpret_cast<Gdiplus::GpBitmap*>(image), x, y, &argb);
    return argb & 0xFFFFFF;
}

int Distance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// The stand-in's lobby as its window paints it: a 1600x900 game screen.
void PaintStandInScreen(const Dib& dib) {
    Scene scene;
    ASSERT_TRUE(scene.IsValid());
    ScopedMemoryDc memory(nullptr);
    ScopedSelect select(memory, dib.Bitmap());
    scene.Paint(memory, Game(), "lobby");
}

class JpegEncoder : public testing::Test {
protected:
    GdiplusSession gdiplus_;
};

TEST_F(JpegEncoder, DecodesBackToThePictureItWasMadeFrom) {
    Dib picture(kWidth, kHeight);
    ASSERT_TRUE(picture.IsValid());
    PaintKnownPicture(picture);
    ScopedImage decoded = DecodedAs(EncodeJpeg(picture, kStuckScreenJpegQuality), kWidth, kHeight);
    ASSERT_TRUE(decoded);
    for (const Probe& probe : Probes()) {
        const uint32_t got = PixelOf(decoded, probe.x, probe.y);
        EXPECT_LE(Distance(got, probe.colour), kTolerance)
            << "at (" << probe.x << ", " << probe.y << "): " << std::hex << got << " for " << probe.colour;
    }
}

// A DIB's top byte is unused and may hold anything; the picture must not turn
// transparent or dark for it.
TEST_F(JpegEncoder, IgnoresTheUnusedTopByte) {
    Dib clean(kWidth, kHeight), marked(kWidth, kHeight);
    PaintKnownPicture(clean);
    PaintKnownPicture(marked);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) marked.Row(y)[x] |= (x + y) % 2 ? 0xFF000000u : 0x5A000000u;
    const std::string expected = EncodeJpeg(clean, kStuckScreenJpegQuality);
    ASSERT_TRUE(IsJpeg(expected));
    EXPECT_EQ(EncodeJpeg(marked, kStuckScreenJpegQuality), expected);
}

TEST_F(JpegEncoder, AGameScreenComesUnderTheLimit) {
    Dib screen(kClientWidth, kClientHeight);
    ASSERT_TRUE(screen.IsValid());
    PaintStandInScreen(screen);
    const std::string jpeg = EncodeJpeg(screen, kStuckScreenJpegQuality);
    RecordProperty("bytes", static_cast<int>(jpeg.size()));
    EXPECT_LT(jpeg.size(), kStuckScreenLimit);
    ScopedImage decoded = DecodedAs(jpeg, kClientWidth, kClientHeight);
    ASSERT_TRUE(decoded);
    // The screen itself, not a flat colour: the sky above and the ground below differ.
    EXPECT_GT(Distance(PixelOf(decoded, 800, 20), PixelOf(decoded, 800, 880)), 40);
    EXPECT_LE(Distance(PixelOf(decoded, 800, 20), screen.Pixel(800, 20)), kTolerance);
    EXPECT_LE(Distance(PixelOf(decoded, 800, 880), screen.Pixel(800, 880)), kTolerance);
}

TEST_F(JpegEncoder, NothingForNoPicture) {
    EXPECT_EQ(EncodeJpeg(nullptr, 10, 10, kStuckScreenJpegQuality), "");
    const uint32_t one = 0xFF0000;
    EXPECT_EQ(EncodeJpeg(&one, 0, 1, kStuckScreenJpegQuality), "");
}

// The bytes in use on the process's heap, where GlobalAlloc's blocks and GDI+'s objects
// live. (Resident memory cannot be read from inside a Wine process: Z:\\proc\\self is
// the wineserver's.)
size_t BusyHeapBytes() {
    const HANDLE heap = GetProcessHeap();
    size_t busy = 0;
    HeapLock(heap);
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    HeapUnlock(heap);
    return busy;
}

// Each stuck screen passes through a GDI+ bitmap and a stream on global memory: either left
// behind would grow the program at every stall for as long as it runs.
TEST_F(JpegEncoder, LeavesNoMemoryBehind) {
    Dib picture(160, 120);
    uint32_t state = 7;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            state = state * 1103515245u + 12345u;
            picture.Row(y)[x] = state >> 8;
        }
    const size_t size = EncodeJpeg(picture, kStuckScreenJpegQuality).size();
    for (int i = 0; i < 20; ++i) EncodeJpeg(picture, kStuckScreenJpegQuality);  // GDI+'s own caches fill
    const size_t before = BusyHeapBytes();
    constexpr int kPictures = 200;
    int encoded = 0;
    for (int i = 0; i < kPictures; ++i) encoded += IsJpeg(EncodeJpeg(picture, kStuckScreenJpegQuality));
    EXPECT_EQ(encoded, kPictures);
    const long long grown = static_cast<long long>(BusyHeapBytes()) - static_cast<long long>(before);
    // A stream left behind costs the picture's size (12 KB here) each time, a GDI+ bitmap
    // under Wine 168 bytes; what is freed comes back whole (0 bytes grown).
    EXPECT_LT(grown, kPictures * 64) << "bytes left on the heap by " << kPictures << " pictures of " << size
                                     << " bytes";
}

}  // namespace
