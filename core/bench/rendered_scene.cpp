#include "rendered_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bench {
namespace {

using engine::MakePixel;
using engine::Pixel;

double Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth value noise in [0, 1], summed over octaves.
double Noise(double x, double y) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double Fbm(double x, double y, int octaves) {
    double sum = 0, amp = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y);
        total += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / total;
}

Pixel Mix(Pixel a, Pixel b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto m = [&](int ca, int cb) { return static_cast<int>(ca + (cb - ca) * t + 0.5); };
    return MakePixel(m(engine::Red(a), engine::Red(b)), m(engine::Green(a), engine::Green(b)),
                     m(engine::Blue(a), engine::Blue(b)));
}

void Put(engine::Image& f, int x, int y, Pixel p) {
    if (x >= 0 && y >= 0 && x < f.width && y < f.height) f.at(x, y) = p;
}

}  // namespace

engine::Image RenderLandscape(int width, int height, int worldX) {
    engine::Image frame(width, height);
    const double horizon = height * 0.42;
    for (int x = 0; x < width; ++x) {
        const double wx = x + worldX;
        // Three hill ranges, far to near, each a noisy silhouette.
        const double ridge[3] = {horizon - 90 * Fbm(wx / 300.0, 1.5, 4), horizon + 40 - 70 * Fbm(wx / 180.0, 7.5, 5),
                                 horizon + 150 - 60 * Fbm(wx / 120.0, 3.25, 5)};
        const Pixel hill[3] = {MakePixel(120, 140, 170), MakePixel(70, 120, 80), MakePixel(60, 140, 50)};
        for (int y = 0; y < height; ++y) {
            Pixel p = Mix(MakePixel(70, 130, 220), MakePixel(200, 225, 245), y / horizon);
            double cloud = Fbm(wx / 140.0, y / 60.0, 5);
            if (y < horizon) p = Mix(p, MakePixel(250, 250, 252), (cloud - 0.55) * 4);
            for (int layer = 0; layer < 3; ++layer) {
                if (y < ridge[layer]) continue;
                double texture = Fbm(wx / (12.0 - 3 * layer), y / (9.0 - 2 * layer), 4);
                double depth = (y - ridge[layer]) / static_cast<double>(height);
                p = Mix(hill[layer], MakePixel(20, 50, 20), texture * 0.6 + depth * 0.5);
            }
            // A sandy path winding through the nearest hills.
            double path = std::abs(x - (width * 0.55 + 180 * std::sin((y + worldX * 0.1) / 140.0)));
            if (y > ridge[2] + 30 && path < 18 + (y - horizon) * 0.06)
                p = Mix(MakePixel(200, 180, 130), MakePixel(150, 120, 80), Fbm(wx / 5.0, y / 5.0, 3));
            frame.at(x, y) = p;
        }
    }
    // Trees along the far hills: trunks and round crowns.
    for (int i = 0; i < 40; ++i) {
        int tx = static_cast<int>(Hash(i + worldX, 17) * width), ty = static_cast<int>(horizon + 40 + Hash(i, 29) * 200);
        int r = 14 + static_cast<int>(Hash(i, 31) * 18);
        for (int y = ty; y < ty + r * 2; ++y)
            for (int x = tx - 3; x <= tx + 3; ++x) Put(frame, x, y, MakePixel(90, 60, 30));
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r)
                    Put(frame, tx + x, ty + y,
                        Mix(MakePixel(40, 110, 40), MakePixel(10, 60, 20), Fbm((tx + x) / 4.0, (ty + y) / 4.0, 3) + y * 0.01));
    }
    return frame;
}

void DrawCoin(engine::Image& frame, int cx, int cy, int radius) {
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x) {
            double d = std::sqrt(static_cast<double>(x * x + y * y));
            if (d > radius) continue;
            Pixel p = d > radius - 2 ? MakePixel(150, 100, 10)
                                      : Mix(MakePixel(255, 235, 120), MakePixel(220, 160, 20), (x + y + radius) / (2.0 * radius));
            if (std::abs(x) < radius / 5 && std::abs(y) < radius / 2) p = MakePixel(200, 140, 20);
            Put(frame, cx + x, cy + y, p);
        }
}

void DrawButton(engine::Image& frame, int x, int y, int w, int h, Pixel face) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool border = i < 2 || j < 2 || i >= w - 2 || j >= h - 2;
            Pixel p = border ? MakePixel(30, 30, 40) : Mix(face, MakePixel(0, 0, 0), j / (2.5 * h));
            // The label: a row of letter-like blocks.
            if (j > h / 3 && j < 2 * h / 3 && i > w / 6 && i < 5 * w / 6 && (i / 5) % 3 != 2) p = MakePixel(250, 250, 250);
            Put(frame, x + i, y + j, p);
        }
}

void DrawCharacter(engine::Image& frame, int x, int y, int size, Pixel shirt) {
    const int head = size / 3;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            int dx = i - size / 2, dy = j - head / 2;
            if (dx * dx + dy * dy <= (head / 2) * (head / 2)) {
                Put(frame, x + i, y + j, (std::abs(dx + head / 5) < 2 && dy < 0 && dy > -3) ? MakePixel(0, 0, 0) : MakePixel(240, 190, 150));
            } else if (j > head && j < size * 3 / 4 && std::abs(dx) < size / 4) {
                Put(frame, x + i, y + j, Mix(shirt, MakePixel(0, 0, 0), (j - head) / (1.5 * size)));
            } else if (j >= size * 3 / 4 && std::abs(dx) < size / 4 && std::abs(dx) > size / 16) {
                Put(frame, x + i, y + j, MakePixel(40, 40, 120));
            }
        }
}

}  // namespace bench
