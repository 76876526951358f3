#include "title_notices.h"

#include <array>
#include <optional>

#include "main_window.h"
#include "text.h"

namespace {

std::array<std::optional<std::string>, static_cast<size_t>(TitleNotice::kCount)> Notices;

std::optional<std::string>& Slot(TitleNotice kind) { return Notices[static_cast<size_t>(kind)]; }

void Apply() {
    if (HWND main = MainWindow.Handle()) SetWindowTextW(main, Widen(NoticeTitle()).c_str());
}

}  // namespace

void ShowTitleNotice(TitleNotice kind, const std::string& text) {
    if (Slot(kind) == text) return;
    Slot(kind) = text;
    Apply();
}

void EndTitleNotice(TitleNotice kind) {
    if (!Slot(kind)) return;
    Slot(kind).reset();
    Apply();
}

bool TitleNoticeShown(TitleNotice kind) { return Slot(kind).has_value(); }

std::string NoticeTitle() {
    std::string title;
    for (const auto& notice : Notices) {
        if (!notice) continue;
        if (title.empty()) title = "TarnholdMoney";
        title += &notice == &Slot(TitleNotice::LogLost) ? *notice : " – " + *notice;
    }
    return title;
}
