#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "drawing.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A hill's outline: a sum of two sine waves across the screen, closed along the bottom.
std::vector<POINT> Hill(int baseY, int amplitude, double waves, double phase) {
    std::vector<POINT> points;
    for (int x = 0; x <= kClientWidth; x += 20) {
        double t = static_cast<double>(x) / kClientWidth;
        double y = baseY - amplitude * std::sin(2 * kPi * waves * t + phase) -
                   amplitude * 0.35 * std::sin(2 * kPi * waves * 2.7 * t + phase * 1.9);
        points.push_back({x, static_cast<LONG>(y)});
    }
    points.push_back({kClientWidth, kClientHeight});
    points.push_back({0, kClientHeight});
    return points;
}

void DrawCloud(HDC dc, int x, int y, int size) {
    const COLORREF shade = RGB(214, 224, 240), white = RGB(248, 250, 255);
    FillEllipse(dc, {x, y + size / 3, x + size * 2, y + size}, shade);
    FillEllipse(dc, {x + size / 3, y, x + size + size / 3, y + size * 4 / 5}, white);
    FillEllipse(dc, {x + size, y + size / 6, x + size * 2 - size / 8, y + size * 3 / 4}, white);
    FillEllipse(dc, {x + size / 8, y + size / 3, x + size * 2 - size / 4, y + size - size / 8}, white);
}

void DrawTree(HDC dc, int x, int groundY, int height) {
    FillBox(dc, {x - height / 14, groundY - height / 4, x + height / 14, groundY}, RGB(104, 62, 30));
    for (int tier = 0; tier < 3; ++tier) {
        int top = groundY - height + tier * height / 5;
        int bottom = groundY - height / 5 - (2 - tier) * height / 6;
        int half = height / 5 + tier * height / 10;
        const POINT crown[] = {{x, top}, {x + half, bottom}, {x - half, bottom}};
        FillPolygon(dc, crown, 3, tier % 2 ? RGB(28, 104, 52) : RGB(20, 84, 44));
    }
}

// Deterministic scatter, so that the scene is the same on every start.
class Scatter {
public:
    int Next(int below) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(below));
    }

private:
    uint32_t state_ = 20240611u;
};

void DrawLandscape(HDC dc) {
    FillGradient(dc, {0, 0, kClientWidth, 620}, RGB(38, 78, 168), RGB(172, 214, 246));
    // Sun with its halo.
    FillEllipse(dc, {1340, 60, 1500, 220}, RGB(226, 232, 200));
    FillEllipse(dc, {1360, 80, 1480, 200}, RGB(255, 236, 150));
    FillEllipse(dc, {1380, 100, 1460, 180}, RGB(255, 214, 70));
    DrawCloud(dc, 180, 60, 70);
    DrawCloud(dc, 640, 140, 54);
    DrawCloud(dc, 1000, 40, 84);
    DrawCloud(dc, 1480, 250, 46);

    // Far mountains with snow on the peaks.
    const POINT mountains[] = {{0, 560},   {120, 380}, {250, 470},  {400, 300},  {560, 450},  {700, 340},
                               {860, 480}, {1010, 320}, {1160, 440}, {1300, 290}, {1460, 420}, {1600, 360},
                               {1600, 620}, {0, 620}};
    FillPolygonGradient(dc, mountains, static_cast<int>(std::size(mountains)), RGB(124, 120, 176), RGB(84, 92, 132));
    for (const POINT peak : {POINT{400, 300}, POINT{1010, 320}, POINT{1300, 290}}) {
        const POINT snow[] = {peak, {peak.x + 38, peak.y + 44}, {peak.x + 12, peak.y + 36}, {peak.x - 8, peak.y + 48},
                              {peak.x - 34, peak.y + 40}};
        FillPolygon(dc, snow, 5, RGB(236, 240, 250));
    }

    // Three rows of hills, far to near.
    struct HillRow { int baseY, amplitude; double waves, phase; COLORREF top, bottom; };
    const HillRow rows[] = {{560, 40, 1.5, 0.3, RGB(112, 176, 92), RGB(64, 130, 64)},
                            {650, 50, 1.1, 2.1, RGB(88, 160, 70), RGB(44, 112, 48)},
                            {760, 36, 2.0, 4.0, RGB(104, 184, 76), RGB(52, 128, 44)}};
    for (const HillRow& row : rows) {
        std::vector<POINT> hill = Hill(row.baseY, row.amplitude, row.waves, row.phase);
        FillPolygonGradient(dc, hill.data(), static_cast<int>(hill.size()), row.top, row.bottom);
    }

    // A winding path towards the front.
    const POINT path[] = {{760, 640}, {800, 640}, {880, 720}, {900, 800}, {1040, 900}, {820, 900}, {780, 800}, {740, 700}};
    FillPolygon(dc, path, static_cast<int>(std::size(path)), RGB(176, 136, 84));

    Scatter scatter;
    for (int i = 0; i < 18; ++i) {
        int x = 30 + scatter.Next(1540);
        DrawTree(dc, x, 600 + scatter.Next(200), 60 + scatter.Next(70));
    }
    const COLORREF petals[] = {RGB(250, 250, 250), RGB(250, 220, 70), RGB(236, 120, 150), RGB(170, 140, 240)};
    for (int i = 0; i < 260; ++i) {
        int x = scatter.Next(kClientWidth), y = 690 + scatter.Next(210), r = 2 + scatter.Next(3);
        FillEllipse(dc, {x - r, y - r, x + r, y + r}, petals[i % 4]);
    }
}

// A dark rounded plate with white text, for the round counter and the status line.
void DrawPlate(HDC dc, const RECT& rect, const std::string& text, int pixels) {
    FillBox(dc, rect, RGB(24, 28, 44));
    FrameRoundBox(dc, rect, 8, 2, RGB(90, 100, 140));
    DrawCentredText(dc, text, rect, pixels, RGB(240, 244, 255), false);
}

void DrawTitle(HDC dc, const std::string& text) {
    DrawCentredText(dc, text, {560, 14, 1040, 84}, 44, RGB(255, 250, 236), true);
}

void DrawPopup(HDC dc) {
    const RECT panel{560, 36, 1222, 330};
    FillBox(dc, {panel.left + 8, panel.top + 8, panel.right + 8, panel.bottom + 8}, RGB(40, 40, 60));
    FillGradient(dc, panel, RGB(252, 244, 224), RGB(232, 214, 178));
    FrameRoundBox(dc, panel, 12, 4, RGB(130, 84, 40));
    DrawCentredText(dc, "活动公告", {panel.left, 50, panel.right, 110}, 36, RGB(110, 64, 24), false);
    DrawCentredText(dc, "今日奖励已发放，请关闭本窗口领取。", {panel.left, 150, panel.right, 210}, 26,
                    RGB(80, 56, 40), false);
    // The close cross: a red disc around the point the game listens at.
    const GamePoint c = kCloseCross;
    FillEllipse(dc, {c.x - 20, c.y - 20, c.x + 20, c.y + 20}, RGB(212, 48, 48));
    DrawLine(dc, {c.x - 9, c.y - 9}, {c.x + 10, c.y + 10}, 4, RGB(255, 255, 255));
    DrawLine(dc, {c.x + 9, c.y - 9}, {c.x - 10, c.y + 10}, 4, RGB(255, 255, 255));
}

}  // namespace

Scene::Scene() : backdrop_(kClientWidth, kClientHeight), frame_(kClientWidth, kClientHeight) {
    if (!backdrop_.IsValid()) return;
    ScopedMemoryDc dc(nullptr);
    ScopedSelect select(dc, backdrop_.Bitmap());
    DrawLandscape(dc);
    GdiFlush();
}

bool Scene::ShowPicture(const std::wstring& path, int movingRows) {
    ScopedBitmap loaded(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!loaded) return false;
    BITMAP info{};
    GetObjectW(loaded, sizeof info, &info);
    auto picture = std::make_unique<Dib>(kClientWidth, kClientHeight);
    if (!picture->IsValid() || info.bmWidth <= 0 || info.bmHeight == 0) return false;
    ScopedMemoryDc from(nullptr), to(nullptr);
    ScopedSelect selectFrom(from, loaded), selectTo(to, picture->Bitmap());
    SetStretchBltMode(to, HALFTONE);
    StretchBlt(to, 0, 0, kClientWidth, kClientHeight, from, 0, 0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
    GdiFlush();
    picture_ = std::move(picture);
    movingRows_ = std::clamp(movingRows, 0, kClientHeight);
    return true;
}

void Scene::Paint(HDC dc, const Game& game, const std::string& status) const {
    if (picture_) {
        // The still part as it is; the moving rows in two pieces around the scroll.
        ScopedMemoryDc picture(dc);
        ScopedSelect select(picture, picture_->Bitmap());
        BitBlt(dc, 0, movingRows_, kClientWidth, kClientHeight - movingRows_, picture, 0, movingRows_, SRCCOPY);
        if (movingRows_ > 0) {
            BitBlt(dc, 0, 0, kClientWidth - scroll_, movingRows_, picture, scroll_, 0, SRCCOPY);
            BitBlt(dc, kClientWidth - scroll_, 0, scroll_, movingRows_, picture, 0, 0, SRCCOPY);
        }
        return;
    }
    ScopedMemoryDc frame(dc);
    ScopedSelect selectFrame(frame, frame_.Bitmap());
    {
        ScopedMemoryDc backdrop(dc);
        ScopedSelect selectBackdrop(backdrop, backdrop_.Bitmap());
        BitBlt(frame, 0, 0, kClientWidth, kClientHeight, backdrop, 0, 0, SRCCOPY);
    }
    DrawDressing(frame, game);
    if (std::optional<Placement> shown = ShownTemplate(game.CurrentScreen())) {
        const GameRect& r = shown->rect;
        const RECT plate{r.left - kButtonSlop, r.top - kButtonSlop, r.right + kButtonSlop, r.bottom + kButtonSlop};
        FillRoundBox(frame, plate, 2 * kButtonSlop, RGB(36, 28, 56));
        FrameRoundBox(frame, plate, 2 * kButtonSlop, 2, RGB(250, 236, 190));
        sprites_.Draw(frame, shown->number, r.left, r.top);
    }
    DrawPlate(frame, {16, 14, 216, 62}, "回合 " + std::to_string(game.Rounds()), 28);
    DrawPlate(frame, {0, kClientHeight - 36, kClientWidth, kClientHeight}, status, 20);
    BitBlt(dc, 0, 0, kClientWidth, kClientHeight, frame, 0, 0, SRCCOPY);
}

void Scene::DrawDressing(HDC dc, const Game& game) const {
    switch (game.CurrentScreen()) {
        case Screen::Lobby: DrawTitle(dc, "冒险大厅"); break;
        case Screen::Ready: DrawTitle(dc, "准备出发"); break;
        case Screen::Intro: {
            DrawTitle(dc, "按住蓄力");
            const GamePoint h = kHoldPoint;
            FrameEllipse(dc, {h.x - 34, h.y - 34, h.x + 34, h.y + 34}, 6, RGB(255, 230, 90));
            FillEllipse(dc, {h.x - 10, h.y - 10, h.x + 10, h.y + 10}, RGB(255, 230, 90));
            DrawCentredText(dc, "按住", {h.x - 60, h.y + 40, h.x + 60, h.y + 80}, 26, RGB(255, 255, 255), true);
            break;
        }
        case Screen::Aiming: {
            DrawTitle(dc, "拖动瞄准");
            const GamePoint a = kDragStart, b = kDragEnd;
            DrawLine(dc, {a.x, a.y}, {b.x, b.y}, 8, RGB(255, 230, 90));
            FillEllipse(dc, {a.x - 14, a.y - 14, a.x + 14, a.y + 14}, RGB(255, 230, 90));
            FrameEllipse(dc, {b.x - 26, b.y - 26, b.x + 26, b.y + 26}, 5, RGB(255, 90, 60));
            break;
        }
        case Screen::Result: DrawTitle(dc, "胜利！"); break;
        case Screen::Popup: DrawPopup(dc); break;
        case Screen::Claim: DrawTitle(dc, "领取奖励"); break;
        case Screen::Reward: {
            DrawTitle(dc, "打开宝箱");
            Placement chest = *ShownTemplate(Screen::Reward);
            DrawCentredText(dc, std::to_string(game.ChestClicksSoFar()) + " / " + std::to_string(kChestClicks),
                            {chest.rect.right + 20, chest.rect.top, chest.rect.right + 140, chest.rect.bottom}, 34,
                            RGB(255, 255, 255), true);
            break;
        }
        case Screen::Finish: DrawTitle(dc, "本局完成"); break;
    }
}
