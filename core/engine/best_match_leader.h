// The best corner found so far by the threads of one best-match search (best_match.h), and
// how many mismatches a corner may have and still beat it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace engine {

struct Corner {
    int matched = -1;         // below zero: no corner yet
    std::uint64_t place = 0;  // in scan order
};

// More matched pixels, or as many and earlier in scan order: the first corner with the most wins.
inline bool Beats(const Corner& a, const Corner& b) {
    return a.matched > b.matched || (a.matched == b.matched && a.place < b.place);
}

class Leader {
public:
    void Offer(const Corner& c) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!Beats(c, best_)) return;
        best_ = c;
        version_.fetch_add(1, std::memory_order_release);
    }
    Corner Get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return best_;
    }
    unsigned version() const { return version_.load(std::memory_order_acquire); }

private:
    mutable std::mutex mutex_;
    Corner best_;
    std::atomic<unsigned> version_{0};
};

// One thread's copy of the leader, read again only when it changed: every run of corners
// asks for it, and it changes a few times a search. A copy that is behind only gives up
// fewer corners, never a wrong one.
class LeaderView {
public:
    explicit LeaderView(Leader& leader) : leader_(leader) {}

    void Offer(const Corner& c) {
        if (Beats(c, Get())) leader_.Offer(c);
    }
    // The most mismatches a corner of `counted` pixels may have and still beat the leader,
    // for corners the first of which in scan order has place `first`: as many matches as the
    // leader's win only before it, after it one more is needed. Below zero: none can.
    int Allowance(int counted, std::uint64_t first) {
        const Corner& best = Get();
        if (best.matched < 0) return counted;
        return counted - best.matched - (first < best.place ? 0 : 1);
    }

private:
    const Corner& Get() {
        const unsigned now = leader_.version();
        if (now != seen_) {
            copy_ = leader_.Get();
            seen_ = now;
        }
        return copy_;
    }
    Leader& leader_;
    unsigned seen_ = ~0u;
    Corner copy_;
};

}  // namespace engine
