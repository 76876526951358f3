#include "match_rules.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Pixel> ParseHexColor(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    Pixel value = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = (value << 4) | static_cast<Pixel>(d);
    }
    return value;
}

std::optional<Tolerance> ParseDelta(std::string_view text) {
    std::optional<Pixel> p = ParseHexColor(text);
    if (!p) return std::nullopt;
    return Tolerance{Red(*p), Green(*p), Blue(*p)};
}

std::string FormatHexColor(Pixel p) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(6, '0');
    for (int i = 5; i >= 0; --i, p >>= 4) out[static_cast<std::size_t>(i)] = kDigits[p & 0xF];
    return out;
}

std::optional<ColorSpec> ParseColorSpec(std::string_view text) {
    std::optional<Pixel> color = ParseHexColor(text.substr(0, 6));
    if (!color) return std::nullopt;
    if (text.size() == 6) return ColorSpec{*color, {}};
    if (text.size() != 13 || text[6] != '-') return std::nullopt;
    std::optional<Tolerance> tolerance = ParseDelta(text.substr(7));
    if (!tolerance) return std::nullopt;
    return ColorSpec{*color, *tolerance};
}

void ToleranceRange(Pixel p, Tolerance t, int lo[3], int hi[3]) {
    const int v[3] = {Red(p), Green(p), Blue(p)}, d[3] = {t.r, t.g, t.b};
    for (int c = 0; c < 3; ++c) {
        lo[c] = std::max(0, v[c] - d[c]);
        hi[c] = std::min(255, v[c] + d[c]);
    }
}

double ClampSim(double sim) {
    if (std::isnan(sim)) return 1.0;
    return std::clamp(sim, 0.1, 1.0);
}

Tolerance WidenBySim(Tolerance t, double sim) {
    int extra = static_cast<int>(std::lround((1.0 - ClampSim(sim)) * 255.0));
    return {std::min(255, t.r + extra), std::min(255, t.g + extra), std::min(255, t.b + extra)};
}

int RequiredMatches(int opaque, double sim) {
    if (opaque <= 0) return 0;
    // The small allowance keeps 0.8 * 10 at 8 despite binary rounding.
    int required = static_cast<int>(std::ceil(ClampSim(sim) * opaque - 1e-9));
    return std::clamp(required, 1, opaque);
}

ScanDir ScanDirFrom(int dir) {
    return dir >= 0 && dir <= 3 ? static_cast<ScanDir>(dir) : ScanDir::kDownRight;
}

}  // namespace engine
