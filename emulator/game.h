#pragma once
// The stand-in's game: screens, where each shows its picture, and the rules that move from
// one screen to the next on the pointer input the window receives. The program's round
// plays it: click the start button twice, hold, drag, close the result's pop-up, open the
// chest with four clicks, click the finish button. Any other input leaves the screen as
// it is and says why, so that the program's probing keeps waiting.
#include <cstdint>
#include <optional>
#include <string>

constexpr int kClientWidth = 1600;
constexpr int kClientHeight = 900;
constexpr int kTemplateCount = 4;
constexpr uint32_t kDefaultHoldMilliseconds = 3500;

struct GamePoint {
    int x = 0;
    int y = 0;
    bool operator==(const GamePoint&) const = default;
};

// Left and top inside, right and bottom outside.
struct GameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const GameRect&) const = default;
};

enum class Screen { Lobby, Ready, Intro, Aiming, Result, Popup, Claim, Reward, Finish };
const char* ScreenName(Screen screen);

// The picture of template 1..4: its size, and the file the program looks for.
struct TemplateSize {
    int width;
    int height;
};
TemplateSize TemplateSizeOf(int number);
std::string TemplateFileName(int number);

// The one template a screen shows, and where; the pop-up shows none.
struct Placement {
    int number;
    GameRect rect;
};
std::optional<Placement> ShownTemplate(Screen screen);

// The game's fixed places: where to hold, where a drag starts and ends, the pop-up's close
// cross. A press or release counts when it is this close to one in both directions.
constexpr GamePoint kHoldPoint{150, 370};
constexpr GamePoint kDragStart{1170, 455};
constexpr GamePoint kDragEnd{1230, 360};
constexpr GamePoint kCloseCross{1190, 68};
constexpr int kPointSlop = 5;
// A picture sits on a plate this much larger on every side, and a press anywhere on the
// plate counts: the component reports the first place that is similar enough, which can
// be a few pixels beside the picture, and the program clicks at that corner.
constexpr int kButtonSlop = 10;
constexpr int kChestClicks = 4;

// What one input did: nothing yet (a press, a move), a step to another screen (or one more
// click on the chest), or an input the screen does not take, with the reason.
struct GameResponse {
    enum class Kind { None, Accepted, Rejected };
    Kind kind = Kind::None;
    std::string text;
    bool roundFinished = false;
};

class Game {
public:
    explicit Game(uint32_t holdMilliseconds = kDefaultHoldMilliseconds) : holdMilliseconds_(holdMilliseconds) {}

    // Pointer input in client coordinates; `time` in milliseconds from any origin (it may
    // wrap). The game follows the button itself, so a move counts as dragging while it
    // has seen a press and no release, whatever flags the move carried.
    GameResponse Press(GamePoint at, uint32_t time);
    void Move(GamePoint at);
    GameResponse Release(GamePoint at, uint32_t time);

    Screen CurrentScreen() const { return screen_; }
    int Rounds() const { return rounds_; }
    int ChestClicksSoFar() const { return chestClicks_; }
    bool ButtonDown() const { return pressed_; }

private:
    GameResponse Gesture(GamePoint from, GamePoint to, uint32_t heldFor, int moves);
    GameResponse ClickOnPicture(GamePoint from, GamePoint to, Screen next);
    GameResponse Hold(GamePoint from, GamePoint to, uint32_t heldFor);
    GameResponse Drag(GamePoint from, GamePoint to, int moves);
    GameResponse GoTo(Screen next, const std::string& how);
    GameResponse Reject(const std::string& why) const;

    uint32_t holdMilliseconds_;
    Screen screen_ = Screen::Lobby;
    int rounds_ = 0;
    int chestClicks_ = 0;
    bool pressed_ = false;
    GamePoint pressedAt_;
    uint32_t pressedTime_ = 0;
    int movesWhilePressed_ = 0;
};

// "(x, y)", for log lines.
std::string Describe(GamePoint point);
