// What core.dll does, without COM: a bound window, its pixels searched and its input.
// The COM class (dm_soft.cpp) only converts arguments and results.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pic_search.h"
#include "probe_memory.h"
#include "pointer_input.h"
#include "template_cache.h"
#include "window_capture.h"

namespace core {

struct Area {
    int x1, y1, x2, y2;
};

class Automation {
public:
    int SetPath(const std::string& folder);
    int BindWindow(HWND hwnd, const std::string& display, const std::string& mouse, const std::string& keypad,
                   int mode);
    int UnBindWindow();
    int IsBind(HWND hwnd) const;
    // The client size of any window, in that window's own pixels.
    static std::optional<SIZE> GetClientSize(HWND hwnd);

    int Capture(Area area, const std::string& file);
    std::string GetColor(int x, int y);
    // Found: the corner; nothing when not found or on bad input.
    std::optional<POINT> FindColor(Area area, const std::string& color, double sim, int dir);
    std::optional<engine::PicMatch> FindPic(Area area, const std::string& pics, const std::string& delta, double sim,
                                            int dir);
    std::vector<engine::PicMatch> FindPicEx(Area area, const std::string& pics, const std::string& delta, double sim,
                                            int dir);

    // Input for the bound window; it fails, and says why, when none is bound or it is gone.
    PointerInput& Input() { return input_; }

private:
    // The bound window while it exists.
    HWND Bound() const;
    // A fresh capture of the part of `area` inside the client area, and where it lies;
    // nothing while the window is minimised.
    std::optional<std::pair<CapturedPixels, engine::Rect>> Grab(Area area);
    // The frame a picture search reads: the last one while the window still shows exactly
    // that, else the pixels copied into a kept image no search holds any more.
    std::shared_ptr<const engine::Image> FrameOf(const CapturedPixels& pixels);
    std::filesystem::path Resolve(const std::string& name) const;
    std::vector<std::shared_ptr<const engine::PicTemplate>> LoadPictures(const std::string& pics);
    // Everything a picture search needs, with a frame captured now; nothing on bad input.
    struct PicSearch {
        std::vector<std::shared_ptr<const engine::PicTemplate>> owned;
        std::vector<const engine::PicTemplate*> pics;
        std::shared_ptr<const engine::Image> frame;
        engine::Rect where;  // the frame's place in the client area
        engine::SearchOptions options;
    };
    std::optional<PicSearch> PreparePicSearch(Area area, const std::string& pics, const std::string& delta, double sim,
                                              int dir);

    HWND window_ = nullptr;
    DisplayMode display_ = DisplayMode::kNormal;
    WindowCapture capture_;
    PointerInput input_;
    std::filesystem::path base_;
    engine::TemplateCache cache_;
    engine::SearchScratch scratch_;
    // The program asks the same question ten times a second while it waits: the last
    // frames and answers, so that an unchanged screen is answered at once.
    engine::ProbeMemory memory_;
    std::shared_ptr<const engine::Image> lastFrame_;
    std::vector<std::shared_ptr<engine::Image>> spareFrames_;
};

}  // namespace core
