#pragma once
// The emulator's window as the program sees it: a top-level window titled "夜神模拟器"
// with a 1600 x 900 client area (or the options' size) and no child windows, showing the game. Mouse messages,
// posted by the automation component or from real input, drive the game; WM_PAINT and
// WM_PRINTCLIENT paint the same picture, so window-DC capture and PrintWindow agree.
// Posted HangMessage() makes it stop answering for a while, as a hung emulator does.
#include <windows.h>

#include <string>

#include "game.h"
#include "game_log.h"
#include "options.h"
#include "scene.h"

class GameWindow {
public:
    // `endsProgram`: destroying the window ends the message loop.
    GameWindow(const StandInOptions& options, bool endsProgram);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Creates and shows the window with its frame's top-left corner at (x, y).
    bool Create(int x, int y);
    HWND Handle() const { return hwnd_; }
    const Game& State() const { return game_; }
    const Scene& Picture() const { return scene_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void Respond(const GameResponse& response);
    // Takes no message at all (the thread sleeps on an event, not on its queue) for up to
    // `milliseconds` or until AnswerEventName's event is set.
    void Hang(DWORD milliseconds);

    StandInOptions options_;
    Scene scene_;
    Game game_;
    GameLog log_;
    std::string status_;
    bool endsProgram_;
    HWND hwnd_ = nullptr;
};

extern const wchar_t kEmulatorTitle[];

// A hung emulator on request: post HangMessage() to the window with wParam the longest
// hang in milliseconds. Its window thread then takes no message, posted or sent (a
// PrintWindow or SendMessage to it waits), until that time has passed or the named event
// AnswerEventName(window) is set; then it answers again and the event is reset. Its log
// says "hanging" and "answering again".
UINT HangMessage();
std::wstring AnswerEventName(HWND window);
