#pragma once
// The one way the program turns an encoded picture held in memory (PNG, JPEG, ...) into
// something GDI+ draws: used by the image buttons, the drop shadow and the main window's
// pictures.
#include <windows.h>

#include <cstddef>
#include <span>

namespace Gdiplus { class GpImage; }

// GDI+'s time frame dimension: the image-window module fills it at start-up (null
// before, all zero when its text could not be parsed) and frees it at exit. A decoded
// picture shows frame 0 of that dimension.
extern GUID* FrameDimensionTimeGuid;

// A 32-bit ARGB bitmap whose pixels GDI+ owns, decoded from a copy of `bytes`: GDI+ may
// read a stream again whenever a picture decoded from it is drawn, so the copy lets the
// stream and its memory go at once. Null when the bytes hold no bitmap GDI+ can read.
// The caller disposes of it (ScopedImage).
Gdiplus::GpImage* DecodeOwnedBitmap(std::span<const std::byte> bytes);
