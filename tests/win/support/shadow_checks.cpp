#include "shadow_checks.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "drop_shadow.h"
#include "screen.h"
#include "wait_until.h"

namespace {

struct ShadowSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK NoteShadowOf(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<ShadowSearch*>(lParam);
    wchar_t cls[64];
    if (GetClassNameW(hwnd, cls, 64) && lstrcmpW(cls, kShadowClass) == 0 && GetWindow(hwnd, GW_OWNER) == s->owner)
        s->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> ShadowWindowsOf(HWND owner) {
    ShadowSearch search{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), NoteShadowOf, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT Inflated(RECT r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }
bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
std::string Text(const RECT& r) {
    char text[64];
    snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

namespace {

// The screen shows a layered window's pixels as they are, premultiplied: there is no
// compositor on the test display to blend them with what lies below.
COLORREF ShownRing(COLORREF color, int alpha) {
    return RGB(GetRValue(color) * alpha / 255, GetGValue(color) * alpha / 255, GetBValue(color) * alpha / 255);
}

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}

}  // namespace

namespace {

// The alpha of each ring of the ring shadows the tests make, outermost ring first, written
// out: a shadow up to 8 pixels wide adds 100 / size (truncated) per ring, so its innermost
// ring, the one just outside the window, reaches 100 or just below.
struct RingTable {
    int size;
    std::vector<int> alphas;
};
const RingTable kRingTables[] = {
    {4, {25, 50, 75, 100}},
    {6, {16, 32, 48, 64, 80, 96}},
    {8, {12, 24, 36, 48, 60, 72, 84, 96}},
};

const std::vector<int>* RingAlphas(int size) {
    for (const RingTable& table : kRingTables)
        if (table.size == size) return &table.alphas;
    return nullptr;
}

}  // namespace

bool RingsOnScreen(HWND target, COLORREF color, int size, std::string& why) {
    const std::vector<int>* alphas = RingAlphas(size);
    if (!alphas) {
        why = "no table of ring alphas for a shadow of " + std::to_string(size) + " pixels";
        return false;
    }
    RECT r{};
    GetWindowRect(target, &r);
    r = Inflated(r, size);
    int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    for (int k = 0; k < size; ++k) {
        COLORREF want = ShownRing(color, (*alphas)[static_cast<size_t>(k)]);
        struct {
            const char* edge;
            int x, y;
        } points[] = {{"left", r.left + k, midY}, {"top", midX, r.top + k},
                      {"right", r.right - 1 - k, midY}, {"bottom", midX, r.bottom - 1 - k}};
        for (auto& p : points) {
            COLORREF got = ScreenPixel(p.x, p.y);
            if (!Near(got, want)) {
                why = std::string(p.edge) + " ring " + std::to_string(k + 1) + " at (" + std::to_string(p.x) + ", " +
                      std::to_string(p.y) + "): " + std::to_string(GetRValue(got)) + " instead of " +
                      std::to_string(GetRValue(want));
                return false;
            }
        }
    }
    return true;
}

void ExpectShadowState(HWND target, bool shown, COLORREF color, int size) {
    auto shadow = static_cast<HWND>(GetPropW(target, kShadowProp));
    ASSERT_TRUE(IsWindow(shadow));
    if (!shown) {
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(shadow); })) << "the shadow still shows";
        return;
    }
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(shadow) != FALSE; })) << "the shadow is hidden";
    RECT place{}, got{};
    GetWindowRect(target, &place);
    RECT want = Inflated(place, size);
    GetWindowRect(shadow, &got);
    EXPECT_TRUE(SameRect(got, want)) << "at " << Text(got) << " instead of " << Text(want);
    std::string why;
    EXPECT_TRUE(WaitUntil([&] { return RingsOnScreen(target, color, size, why); })) << why;
}
