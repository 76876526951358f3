#include "jpeg_encoder.h"

#include <cstring>
#include <optional>
#include <vector>

#include "dib.h"
#include "gdiplus_scoped.h"
#include "memory_stream.h"

using namespace Gdiplus::DllExports;

namespace {

// The CLSID of GDI+'s image/jpeg encoder; nothing when GDI+ lists none.
std::optional<CLSID> JpegEncoder() {
    UINT count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return std::nullopt;
    // One block: the codec list followed by the strings its entries point into.
    std::vector<BYTE> block(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return std::nullopt;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, L"image/jpeg") == 0) return codecs[i].Clsid;
    return std::nullopt;
}

// What the stream holds from its start to its end: its block may be larger.
std::string StreamBytes(const MemoryStream& memory) {
    STATSTG stat{};
    if (!memory.GetStream() || FAILED(memory.GetStream()->Stat(&stat, STATFLAG_NONAME))) return {};
    const std::vector<std::byte> block = memory.ToBytes();
    if (stat.cbSize.QuadPart > block.size()) return {};
    return std::string(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(stat.cbSize.QuadPart));
}

}  // namespace

std::string EncodeJpeg(const uint32_t* pixels, int width, int height, int quality) {
    if (!pixels || width <= 0 || height <= 0) return {};
    const std::optional<CLSID> encoder = JpegEncoder();
    if (!encoder) return {};
    // The bitmap reads the caller's pixels where they are: 32bppRGB ignores the top byte.
    ScopedImage bitmap;
    if (GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppRGB,
                                  reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels)),
                                  reinterpret_cast<Gdiplus::GpBitmap**>(bitmap.Put())) != Gdiplus::Ok ||
        !bitmap)
        return {};

    ULONG qualityValue = static_cast<ULONG>(quality < 0 ? 0 : quality > 100 ? 100 : quality);
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].Value = &qualityValue;

    MemoryStream memory;
    IStream* stream = memory.CreateStream({}, false);
    if (!stream || GdipSaveImageToStream(bitmap, stream, &*encoder, &parameters) != Gdiplus::Ok) return {};
    return StreamBytes(memory);
}

std::string EncodeJpeg(const Dib& picture, int quality) {
    if (!picture.IsValid()) return {};
    GdiFlush();  // GDI's drawing into the section reaches its pixels
    return EncodeJpeg(picture.Row(0), picture.Width(), picture.Height(), quality);
}
