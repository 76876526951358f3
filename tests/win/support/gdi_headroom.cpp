#include "gdi_headroom.h"

namespace {

// Wine's table holds about 65,000 objects; Windows stops a process at 10,000 by default.
constexpr int kMostObjects = 200000;

HPEN ThrowAwayPen(int i) { return CreatePen(PS_SOLID, 1, RGB(i & 255, (i >> 8) & 255, 7)); }

}  // namespace

GdiHeadroom::GdiHeadroom(int headroom) {
    for (int i = 0; i < kMostObjects; ++i) {
        HPEN pen = ThrowAwayPen(i);
        if (!pen) {
            filled_ = true;
            break;
        }
        pens_.push_back(pen);
    }
    for (int i = 0; i < headroom && !pens_.empty(); ++i) {
        DeleteObject(pens_.back());
        pens_.pop_back();
    }
}

GdiHeadroom::~GdiHeadroom() {
    for (HPEN pen : pens_) DeleteObject(pen);
}

int GdiHeadroom::Free() const {
    std::vector<HPEN> more;
    while (static_cast<int>(more.size()) < kMostObjects) {
        HPEN pen = ThrowAwayPen(static_cast<int>(more.size()));
        if (!pen) break;
        more.push_back(pen);
    }
    for (HPEN pen : more) DeleteObject(pen);
    return static_cast<int>(more.size());
}
