#pragma once
// A stall's stuck screen looked at away from the window's thread: whether it is all one
// colour, and how near the picture waited for came on it (the component's own search,
// which takes up to a second on a large picture). The answer is one line for the log.
#include <atomic>
#include <optional>
#include <string>
#include <thread>

class StuckScreenCheck {
public:
    StuckScreenCheck() = default;
    ~StuckScreenCheck() { Finish(); }
    StuckScreenCheck(const StuckScreenCheck&) = delete;
    StuckScreenCheck& operator=(const StuckScreenCheck&) = delete;

    // Starts looking at the saved screen for the template's picture; a look still going on
    // is finished first and its answer dropped (Finish it first to keep it).
    void Start(const std::string& screenPath, const std::string& templatePath);
    // The answer once the look has ended, given once; nothing while it goes on.
    std::optional<std::string> TakeAnswer();
    // Waits for a look still going on and gives its answer.
    std::optional<std::string> Finish();

private:
    std::thread worker_;
    std::atomic<bool> done_{false};
    std::string answer_;  // the worker's until done_
};

// The answer's text for a screen and a picture as read from their files (the look itself,
// on the calling thread).
std::string ExamineStuckScreen(const std::string& screenPath, const std::string& templatePath);
