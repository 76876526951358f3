#include "sprites.h"

#include <vector>

#include "drawing.h"

namespace {

// Every picture has a backdrop whose top and bottom colours differ, so that its four
// corners never share one colour (the component would take that colour as transparent).
void DrawStartButton(HDC dc, int width, int height) {
    FillGradient(dc, {0, 0, width, height}, RGB(255, 92, 206), RGB(132, 18, 158));
    FillGradient(dc, {6, 5, width - 6, height / 2}, RGB(255, 160, 232), RGB(236, 74, 196));
    FrameRoundBox(dc, {2, 2, width - 2, height - 2}, 18, 3, RGB(255, 214, 64));
    DrawCentredText(dc, "开始", {0, 0, width, height}, 32, RGB(255, 255, 255), true);
}

void DrawStageBanner(HDC dc, int width, int height) {
    FillGradient(dc, {0, 0, width, height}, RGB(232, 44, 44), RGB(126, 10, 30));
    FillBox(dc, {0, 0, width, 7}, RGB(250, 204, 60));
    FillBox(dc, {0, height - 7, width, height}, RGB(196, 118, 20));
    // Swallow-tail notches at both ends.
    const POINT left[] = {{0, 7}, {18, height / 2}, {0, height - 7}};
    const POINT right[] = {{width, 7}, {width - 18, height / 2}, {width, height - 7}};
    FillPolygon(dc, left, 3, RGB(92, 6, 22));
    FillPolygon(dc, right, 3, RGB(92, 6, 22));
    DrawCentredText(dc, "第一关", {0, 0, width, height}, 30, RGB(255, 226, 120), true);
}

void DrawResultButton(HDC dc, int width, int height) {
    FillGradient(dc, {0, 0, width, height}, RGB(255, 176, 40), RGB(214, 92, 8));
    FrameRoundBox(dc, {3, 3, width - 3, height - 3}, 14, 4, RGB(255, 250, 226));
    FillEllipse(dc, {12, height / 2 - 8, 28, height / 2 + 8}, RGB(120, 40, 0));
    DrawCentredText(dc, "确定", {16, 0, width, height}, 28, RGB(255, 255, 255), true);
}

void DrawRewardChest(HDC dc, int width, int height) {
    FillGradient(dc, {0, 0, width, height}, RGB(32, 212, 200), RGB(0, 104, 118));
    // Lid, body, gold bands and the lock.
    FillEllipse(dc, {14, 14, width - 14, 54}, RGB(168, 96, 36));
    FillBox(dc, {14, 34, width - 14, height - 10}, RGB(140, 78, 28));
    FillBox(dc, {14, 46, width - 14, 52}, RGB(240, 190, 50));
    FillBox(dc, {28, 18, 36, height - 10}, RGB(240, 190, 50));
    FillBox(dc, {width - 36, 18, width - 28, height - 10}, RGB(240, 190, 50));
    FillBox(dc, {width / 2 - 9, 40, width / 2 + 9, 62}, RGB(252, 222, 96));
    FillEllipse(dc, {width / 2 - 3, 46, width / 2 + 3, 52}, RGB(20, 12, 4));
    FillBox(dc, {width / 2 - 1, 50, width / 2 + 1, 58}, RGB(20, 12, 4));
}

using DrawPicture = void (*)(HDC, int, int);
constexpr DrawPicture kDrawers[kTemplateCount] = {DrawStartButton, DrawStageBanner, DrawResultButton, DrawRewardChest};

}  // namespace

SpriteSheet::SpriteSheet() {
    ScopedMemoryDc dc(nullptr);
    for (int number = 1; number <= kTemplateCount; ++number) {
        TemplateSize size = TemplateSizeOf(number);
        auto sprite = std::make_unique<Dib>(size.width, size.height);
        if (sprite->IsValid()) {
            ScopedSelect select(dc, sprite->Bitmap());
            kDrawers[number - 1](dc, size.width, size.height);
            GdiFlush();
        }
        sprites_[number - 1] = std::move(sprite);
    }
}

bool SpriteSheet::IsValid() const {
    for (const auto& sprite : sprites_)
        if (!sprite->IsValid()) return false;
    return true;
}

void SpriteSheet::Draw(HDC dc, int number, int x, int y) const {
    const Dib& sprite = Sprite(number);
    ScopedMemoryDc source(dc);
    ScopedSelect select(source, sprite.Bitmap());
    BitBlt(dc, x, y, sprite.Width(), sprite.Height(), source, 0, 0, SRCCOPY);
}

bool SpriteSheet::WriteTemplate(int number, const std::wstring& path) const {
    const Dib& sprite = Sprite(number);
    // Bottom-up rows of blue, green, red, each row padded to four bytes.
    const int stride = (sprite.Width() * 3 + 3) & ~3;
    const DWORD pixelBytes = static_cast<DWORD>(stride) * sprite.Height();
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + pixelBytes;
    info.biSize = sizeof info;
    info.biWidth = sprite.Width();
    info.biHeight = sprite.Height();
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = pixelBytes;

    std::vector<BYTE> bytes(file.bfSize);
    memcpy(bytes.data(), &file, sizeof file);
    memcpy(bytes.data() + sizeof file, &info, sizeof info);
    for (int y = 0; y < sprite.Height(); ++y) {
        BYTE* out = bytes.data() + file.bfOffBits + static_cast<size_t>(sprite.Height() - 1 - y) * stride;
        for (int x = 0; x < sprite.Width(); ++x) {
            uint32_t pixel = sprite.Pixel(x, y);
            *out++ = static_cast<BYTE>(pixel);
            *out++ = static_cast<BYTE>(pixel >> 8);
            *out++ = static_cast<BYTE>(pixel >> 16);
        }
    }
    ScopedHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return handle.IsValid() && WriteFile(handle, bytes.data(), file.bfSize, &written, nullptr) && written == file.bfSize;
}
