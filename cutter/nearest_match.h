#pragma once
// Where the templates the check did not find came nearest on the screen it was made on,
// looked for away from the window's thread (the component's own search, up to a second for
// a large picture). Each answer arrives at the window as kNearestMatchMessage, whose lParam
// is a NearestMatch the receiver takes over (TakeNearestMatch).
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "best_match.h"
#include "image.h"

inline constexpr UINT kNearestMatchMessage = WM_APP + 1;

struct NearestMatch {
    unsigned search = 0;  // which Start it answers
    int which = 0;        // template 1..4
    std::optional<engine::BestMatch> best;  // nothing when the picture is larger than the screen
};
std::unique_ptr<NearestMatch> TakeNearestMatch(LPARAM lParam);

struct PictureToMatch {
    int which = 0;
    engine::Image picture;
};

class NearestMatchSearch {
public:
    NearestMatchSearch() = default;
    ~NearestMatchSearch() { Stop(); }
    NearestMatchSearch(const NearestMatchSearch&) = delete;
    NearestMatchSearch& operator=(const NearestMatchSearch&) = delete;

    // Looks for each picture on `screen` in turn, as the program's probe would, and posts
    // each answer to `window`. A search still going on stops first.
    void Start(HWND window, engine::Image screen, std::vector<PictureToMatch> pictures);
    // Ends the search after the picture it is looking for now; answers not yet posted are
    // dropped.
    void Stop();
    // Whether an answer belongs to the latest Start: one of an earlier search may still be
    // in the window's queue.
    bool IsCurrent(const NearestMatch& answer) const { return answer.search == search_; }

private:
    unsigned search_ = 0;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
};
