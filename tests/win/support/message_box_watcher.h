#pragma once
// Finds a program's message boxes from a second thread while the program's GUI thread sits
// in one, reads what they say and closes each with its OK button, as a person would.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SeenMessageBox {
    bool seen = false;
    std::string title;
    std::string text;
    HICON icon = nullptr;
    HWND owner = nullptr;
    bool mainWindowDisabled = false;  // task-modal: the thread's windows are disabled meanwhile
};

class MessageBoxWatcher {
public:
    // Watches for boxes of the process (this one unless given); `mainWindow` is checked
    // for being disabled while a box shows.
    explicit MessageBoxWatcher(HWND mainWindow, DWORD process = GetCurrentProcessId());
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    // Stops watching and tells what the first box was (seen false when none showed).
    SeenMessageBox Result();
    // Stops watching and tells every box seen, in the order they showed.
    std::vector<SeenMessageBox> Results();
    // What the first box said, while watching goes on (empty until one was seen).
    std::string FirstText();
    // What each box seen so far said, in order, while watching goes on.
    std::vector<std::string> Texts();
    // Boxes seen so far, each counted once however long it stays.
    int BoxesSeen() const { return count_; }

private:
    void Watch();
    void Handle(HWND box);

    HWND mainWindow_;
    DWORD process_;
    std::mutex mutex_;
    std::vector<SeenMessageBox> seen_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> count_ = 0;
    std::thread thread_;
};
