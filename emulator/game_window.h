#pragma once
// The emulator's window as the program sees it: a top-level window titled "夜神模拟器"
// with a 1600 x 900 client area (or the options' size) and no child windows, showing the game. Mouse messages,
// posted by the automation component or from real input, drive the game; WM_PAINT and
// WM_PRINTCLIENT paint the same picture, so window-DC capture and PrintWindow agree.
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

    StandInOptions options_;
    Scene scene_;
    Game game_;
    GameLog log_;
    std::string status_;
    bool endsProgram_;
    HWND hwnd_ = nullptr;
};

extern const wchar_t kEmulatorTitle[];
