#pragma once
// The game's four pictures (start button, stage banner, result button, reward chest),
// drawn once into off-screen bitmaps. The window copies them unchanged onto its scene, and
// the template files are written from the same pixels, so a template always equals what
// the window shows.
#include <windows.h>

#include <memory>
#include <string>

#include "dib.h"
#include "game.h"

class SpriteSheet {
public:
    SpriteSheet();
    bool IsValid() const;
    const Dib& Sprite(int number) const { return *sprites_[number - 1]; }
    // Copies picture `number` (1..4) to (x, y) of the DC.
    void Draw(HDC dc, int number, int x, int y) const;
    // Writes the picture as a 24-bit BMP file.
    bool WriteTemplate(int number, const std::wstring& path) const;

private:
    std::unique_ptr<Dib> sprites_[kTemplateCount];
};
