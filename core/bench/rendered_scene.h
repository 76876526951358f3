// A rendered landscape with game-like sprites, the frame the search benchmark works on:
// smooth sky, textured hills and grass, trees, coins and buttons. Deterministic.
#pragma once

#include "image.h"

namespace bench {

// The landscape as seen from `worldX` (another value shows ground never in the frame).
engine::Image RenderLandscape(int width, int height, int worldX);

// Sprites: a shaded coin, a button with a label bar, a character.
void DrawCoin(engine::Image& frame, int cx, int cy, int radius);
void DrawButton(engine::Image& frame, int x, int y, int w, int h, engine::Pixel face);
void DrawCharacter(engine::Image& frame, int x, int y, int size, engine::Pixel shirt);

}  // namespace bench
