// What "matches" means for pictures and colours: per-channel tolerances, similarity,
// scan directions, and the texts that carry them ("203040", "RRGGBB-DDDDDD").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image.h"

namespace engine {

// The largest allowed difference per channel, inclusive.
struct Tolerance {
    int r = 0;
    int g = 0;
    int b = 0;
};

constexpr bool Within(Pixel a, Pixel b, Tolerance t) {
    int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
    return (dr < 0 ? -dr : dr) <= t.r && (dg < 0 ? -dg : dg) <= t.g && (db < 0 ? -db : db) <= t.b;
}

// The bytes within `t` of colour p, channel by channel (red, green, blue): lo[c] .. hi[c],
// cut at 0 and 255.
void ToleranceRange(Pixel p, Tolerance t, int lo[3], int hi[3]);

// "RRGGBB", exactly six hex digits, either case.
std::optional<Pixel> ParseHexColor(std::string_view text);
std::optional<Tolerance> ParseDelta(std::string_view text);
std::string FormatHexColor(Pixel p);

// "RRGGBB" or "RRGGBB-DDDDDD": a colour and its tolerance (zero when absent).
struct ColorSpec {
    Pixel color = 0;
    Tolerance tolerance;
};
std::optional<ColorSpec> ParseColorSpec(std::string_view text);

// Similarity is clamped to [0.1, 1.0]; anything that is not a number counts as 1.0.
double ClampSim(double sim);

// Colour search: sim below 1 widens every channel's tolerance by round((1 - sim) * 255).
Tolerance WidenBySim(Tolerance t, double sim);

// Picture search: how many of `opaque` template pixels must be within the tolerance,
// ceil(sim * opaque) with sim clamped, at least 1 when there are pixels.
int RequiredMatches(int opaque, double sim);

// 0: rows top to bottom, each left to right; 1: bottom to top, left to right;
// 2: top to bottom, right to left; 3: bottom to top, right to left. Others count as 0.
enum class ScanDir { kDownRight = 0, kUpRight = 1, kDownLeft = 2, kUpLeft = 3 };
ScanDir ScanDirFrom(int dir);
constexpr bool RowsUp(ScanDir d) { return d == ScanDir::kUpRight || d == ScanDir::kUpLeft; }
constexpr bool ColumnsLeft(ScanDir d) { return d == ScanDir::kDownLeft || d == ScanDir::kUpLeft; }

// Visits the positions of `area` in the order of `dir`; `visit(x, y)` returns true to stop.
// Returns whether a visit stopped it.
template <typename Visit>
bool ScanPositions(Rect area, ScanDir dir, Visit&& visit) {
    for (int i = 0; i < area.height(); ++i) {
        int y = RowsUp(dir) ? area.bottom - 1 - i : area.top + i;
        for (int j = 0; j < area.width(); ++j) {
            int x = ColumnsLeft(dir) ? area.right - 1 - j : area.left + j;
            if (visit(x, y)) return true;
        }
    }
    return false;
}

}  // namespace engine
