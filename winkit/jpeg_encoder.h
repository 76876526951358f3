#pragma once
// A picture made into JPEG bytes by GDI+'s own encoder: how a stuck screen travels in a
// notice to the user's phone. GDI+ must be running (the program starts it at start-up).
#include <cstdint>
#include <string>

class Dib;

// The quality a stuck screen is sent with: a 1600x900 game screen comes to 100-250 KB, its
// text and buttons still plain on a phone (docs/program.md gives the sizes). Wine's GDI+
// ignores the quality asked for and always encodes at libjpeg's 75.
inline constexpr int kStuckScreenJpegQuality = 80;

// The JPEG of `width` x `height` pixels, rows top to bottom without padding, one
// 0x00RRGGBB word a pixel (the top byte ignored): a DIB section's or a captured frame's
// layout. `quality` is GDI+'s 0..100. Empty when GDI+ cannot make one.
std::string EncodeJpeg(const uint32_t* pixels, int width, int height, int quality);
std::string EncodeJpeg(const Dib& picture, int quality);
