#pragma once
// What the stand-in shows: a landscape rendered once at start-up, and over it each screen's
// own dressing, its one template picture, the rounds played and the last log line.
#include <windows.h>

#include <memory>
#include <string>

#include "dib.h"
#include "game.h"
#include "sprites.h"

class Scene {
public:
    Scene();
    bool IsValid() const { return backdrop_.IsValid() && frame_.IsValid() && sprites_.IsValid(); }
    const SpriteSheet& Sprites() const { return sprites_; }
    // Paints the whole client area for the game's current state into the DC.
    void Paint(HDC dc, const Game& game, const std::string& status) const;

    // From now on shows the BMP file `path`, scaled to the client area, instead of the
    // game; its top `movingRows` rows are shown shifted left by the scroll, wrapping
    // round. False when the file cannot be read as a picture.
    bool ShowPicture(const std::wstring& path, int movingRows);
    void Scroll(int pixels) { scroll_ = (scroll_ + pixels) % kClientWidth; }
    int MovingRows() const { return movingRows_; }

private:
    void DrawDressing(HDC dc, const Game& game) const;

    SpriteSheet sprites_;
    Dib backdrop_;
    Dib frame_;  // composed here first, then copied in one go
    std::unique_ptr<Dib> picture_;  // with --screen
    int movingRows_ = 0;
    int scroll_ = 0;
};
