#pragma once
// Finds the program's message box from a second thread while the GUI thread sits in it,
// reads what it says and closes it with its OK button, as a person would.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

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
    // Watches for boxes of the process (this one unless given); `mainWindow` is checked for
    // being disabled.
    explicit MessageBoxWatcher(HWND mainWindow, DWORD process = GetCurrentProcessId());
    ~MessageBoxWatcher();
    // Stops watching and tells what was seen (the first box only).
    SeenMessageBox Result();
    int BoxesSeen() const { return count_; }

private:
    void Watch();

    HWND mainWindow_;
    DWORD process_;
    SeenMessageBox seen_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> count_ = 0;
    std::thread thread_;
};
