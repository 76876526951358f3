// The stand-in's game rules, without windows: the program's own round script plays it,
// wrong inputs leave it where it is, and the layout keeps pictures off the fixed points.
#include "game.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"
#include "round_script.h"
#include "side_by_side.h"

namespace {

using Lines = std::vector<std::string>;

// The program's round script acting on the game directly: a probe finds the template the
// current screen shows, at its top-left corner as the component reports it, and waits move
// a clock instead of taking time.
class GameWorld : public RoundWorld {
public:
    explicit GameWorld(Game& game) : game_(game) {}
    Lines steps;
    int32_t stopFlag = 0;
    uint32_t run = 1;

    bool ProbeTemplate(int which, TemplatePoint& point) override {
        std::optional<Placement> shown = ShownTemplate(game_.CurrentScreen());
        if (shown && shown->number == which) {
            point = {shown->rect.left, shown->rect.top};
            return true;
        }
        point = {-1, -1};
        if (++misses_ == 20) {  // the game is stuck: stop the round as "STOP!" would
            steps.push_back("stuck on " + std::string(ScreenName(game_.CurrentScreen())) + " waiting for template " +
                            std::to_string(which));
            stopFlag = 1;
        }
        return false;
    }
    void MoveTo(int32_t x, int32_t y) override {
        cursor_ = {x, y};
        game_.Move(cursor_);
    }
    void LeftClick() override {
        LeftDown();
        LeftUp();
    }
    void LeftDown() override { Record(game_.Press(cursor_, clock_)); }
    void LeftUp() override { Record(game_.Release(cursor_, clock_)); }
    void PacedWait(int32_t milliseconds) override { clock_ += milliseconds; }
    void PumpMessages() override {}
    void SetLoopPeriod(uint32_t) override {}
    void CountRound() override { steps.push_back("counted"); }
    bool EmulatorWindowExists() override { return true; }
    bool TemplateReadable(int) override { return true; }
    void EndRun(RunFault, int) override { steps.push_back("run ended"); }

private:
    void Record(const GameResponse& response) {
        if (response.kind != GameResponse::Kind::None) steps.push_back(response.text);
        if (response.roundFinished) steps.push_back("round " + std::to_string(game_.Rounds()) + " finished");
    }

    Game& game_;
    GamePoint cursor_;
    uint32_t clock_ = 0xFFFFF000u;  // wraps during the first round
    int misses_ = 0;
};

const Lines kOneRound = {
    "lobby -> ready: click at (260, 720) on template 1 at (260, 720)",
    "ready -> intro: click at (1330, 720) on template 1 at (1330, 720)",
    "intro -> aiming: hold (150, 370) to (150, 370) for 4000 ms",
    "aiming -> result: drag (1170, 455) to (1230, 360) through 1 moves",
    "result -> popup: click at (1330, 560) on template 3 at (1330, 560)",
    "popup -> claim: close cross clicked",
    "claim -> reward: click at (1330, 560) on template 3 at (1330, 560)",
    "reward: chest clicked, 1 of 4",
    "reward: chest clicked, 2 of 4",
    "reward: chest clicked, 3 of 4",
    "reward -> finish: chest opened with 4 clicks",
    "finish -> lobby: click at (380, 170) on template 1 at (380, 170)",
};

TEST(EmulatorGame, TheProgramsRoundScriptPlaysTwoRounds) {
    Game game;
    GameWorld world(game);
    for (int round = 1; round <= 2; ++round) PlayRound(world, {world.stopFlag, world.run});

    Lines expected;
    for (int round = 1; round <= 2; ++round) {
        expected.insert(expected.end(), kOneRound.begin(), kOneRound.end());
        expected.push_back("round " + std::to_string(round) + " finished");
        expected.push_back("counted");
    }
    EXPECT_SEQUENCE(expected, world.steps);
    EXPECT_EQ(game.Rounds(), 2);
    EXPECT_EQ(game.CurrentScreen(), Screen::Lobby);
}

// Input helpers; each advances the clock by what it takes.
struct Player {
    Game& game;
    uint32_t clock = 1000;

    GameResponse Click(GamePoint at) {
        game.Move(at);
        game.Press(at, clock);
        return game.Release(at, clock += 50);
    }
    GameResponse Hold(GamePoint at, uint32_t milliseconds, GamePoint releaseAt) {
        game.Press(at, clock);
        return game.Release(releaseAt, clock += milliseconds);
    }
    GameResponse Drag(GamePoint from, GamePoint to, bool move = true) {
        game.Press(from, clock);
        if (move) game.Move(to);
        return game.Release(to, clock += 500);
    }
    // The right input for the screen the game shows.
    GameResponse Advance() {
        switch (game.CurrentScreen()) {
            case Screen::Intro: return Hold(kHoldPoint, 4000, kHoldPoint);
            case Screen::Aiming: return Drag(kDragStart, kDragEnd);
            case Screen::Popup: return Click(kCloseCross);
            default: {
                GameRect rect = ShownTemplate(game.CurrentScreen())->rect;
                return Click({rect.left + rect.Width() / 2, rect.top + rect.Height() / 2});
            }
        }
    }
    void Reach(Screen screen) {
        for (int i = 0; i < 20 && game.CurrentScreen() != screen; ++i) Advance();
        ASSERT_EQ(game.CurrentScreen(), screen);
    }
};

GamePoint TopLeftOf(Screen screen) {
    GameRect rect = ShownTemplate(screen)->rect;
    return {rect.left, rect.top};
}
GamePoint Offset(GamePoint point, int dx, int dy) { return {point.x + dx, point.y + dy}; }

struct WrongInput {
    const char* name;
    Screen screen;
    GameResponse (*input)(Player&);
    const char* reason;
};

const WrongInput kWrongInputs[] = {
    {"ClickBesideTheStartButton", Screen::Lobby,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Lobby), -20, 20)); }, "misses template 1 at (260, 720)"},
    {"PressOnTheButtonReleaseOff", Screen::Lobby,
     [](Player& p) { return p.Drag(Offset(TopLeftOf(Screen::Lobby), 5, 5), {700, 300}); }, "misses template 1"},
    {"ClickWhereTheLobbyButtonWas", Screen::Ready,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Lobby), 20, 20)); }, "misses template 1 at (1330, 720)"},
    {"ClickOnTheBanner", Screen::Intro,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Intro), 20, 20)); }, "is not on the hold point (150, 370)"},
    {"ShortHold", Screen::Intro,
     [](Player& p) { return p.Hold(kHoldPoint, 3499, kHoldPoint); }, "for 3499 ms is shorter than 3500 ms"},
    {"HoldBesideTheHoldPoint", Screen::Intro,
     [](Player& p) { return p.Hold({170, 370}, 4000, {170, 370}); }, "is not on the hold point"},
    {"HoldThatSlidesAway", Screen::Intro,
     [](Player& p) { return p.Hold(kHoldPoint, 4000, {150, 400}); }, "is not on the hold point"},
    {"DragEndingElsewhere", Screen::Aiming,
     [](Player& p) { return p.Drag(kDragStart, {1230, 400}); }, "does not end at (1230, 360)"},
    {"DragStartingElsewhere", Screen::Aiming,
     [](Player& p) { return p.Drag({1100, 455}, kDragEnd); }, "does not start at (1170, 455)"},
    {"DragWithoutMoving", Screen::Aiming,
     [](Player& p) { return p.Drag(kDragStart, kDragEnd, false); }, "never moved with the button down"},
    {"HoldAgainInsteadOfDragging", Screen::Aiming,
     [](Player& p) { return p.Hold(kHoldPoint, 4000, kHoldPoint); }, "does not start"},
    {"ClickBesideTheResultButton", Screen::Result,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Result), 0, -20)); }, "misses template 3"},
    {"ClickBesideTheCross", Screen::Popup,
     [](Player& p) { return p.Click(Offset(kCloseCross, 20, 0)); }, "misses the close cross at (1190, 68)"},
    {"ClickOnTheHiddenResultButton", Screen::Popup,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Result), 20, 20)); }, "misses the close cross"},
    {"ClickBesideTheChest", Screen::Reward,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Reward), 125, 10)); }, "misses template 4"},
    {"ClickBesideTheFinishButton", Screen::Finish,
     [](Player& p) { return p.Click(Offset(TopLeftOf(Screen::Finish), 175, 0)); }, "misses template 1 at (380, 170)"},
    {"ReleaseWithoutPress", Screen::Claim,
     [](Player& p) { return p.game.Release(TopLeftOf(Screen::Claim), p.clock); }, "without a press"},
};

void PrintTo(const WrongInput& c, std::ostream* out) { *out << c.name; }

class WrongInputTest : public testing::TestWithParam<WrongInput> {};

TEST_P(WrongInputTest, IsRejectedAndChangesNothing) {
    const WrongInput& c = GetParam();
    Game game;
    Player player{game};
    player.Reach(c.screen);
    int chestClicks = game.ChestClicksSoFar();

    GameResponse response = c.input(player);
    EXPECT_EQ(response.kind, GameResponse::Kind::Rejected);
    EXPECT_EQ(response.text.rfind(std::string("rejected on ") + ScreenName(c.screen) + ": ", 0), 0u) << response.text;
    EXPECT_NE(response.text.find(c.reason), std::string::npos) << response.text;
    EXPECT_EQ(game.CurrentScreen(), c.screen);
    EXPECT_EQ(game.ChestClicksSoFar(), chestClicks);
    EXPECT_EQ(game.Rounds(), 0);
    // The game still takes the right input afterwards.
    EXPECT_EQ(player.Advance().kind, GameResponse::Kind::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, WrongInputTest, testing::ValuesIn(kWrongInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a touch still counts: buttons take a few pixels around their picture, fixed points
// a few pixels in each direction; holds count from the threshold on, across a clock wrap.
TEST(EmulatorGame, EdgesOfButtonsPointsAndHolds) {
    struct Case {
        Screen screen;
        std::function<GameResponse(Player&)> input;
        bool accepted;
    };
    const GameRect s = ShownTemplate(Screen::Lobby)->rect;
    const Case cases[] = {
        {Screen::Lobby, [s](Player& p) { return p.Click({s.left - kButtonSlop, s.top - kButtonSlop}); }, true},
        {Screen::Lobby, [s](Player& p) { return p.Click({s.left - kButtonSlop - 1, s.top}); }, false},
        {Screen::Lobby, [s](Player& p) { return p.Click({s.left, s.top - kButtonSlop - 1}); }, false},
        {Screen::Lobby, [s](Player& p) { return p.Click({s.right + kButtonSlop - 1, s.bottom + kButtonSlop - 1}); }, true},
        {Screen::Lobby, [s](Player& p) { return p.Click({s.right + kButtonSlop, s.bottom - 1}); }, false},
        {Screen::Intro, [](Player& p) { return p.Hold({155, 365}, 3500, {145, 375}); }, true},
        {Screen::Intro, [](Player& p) { return p.Hold({156, 370}, 3500, {156, 370}); }, false},
        {Screen::Intro, [](Player& p) { return p.Hold(kHoldPoint, 3500, kHoldPoint); }, true},
        {Screen::Intro, [](Player& p) { return p.Hold(kHoldPoint, 3499, kHoldPoint); }, false},
        {Screen::Intro,
         [](Player& p) {
             p.clock = 0xFFFFFF00u;
             return p.Hold(kHoldPoint, 3600, kHoldPoint);
         },
         true},
        {Screen::Aiming, [](Player& p) { return p.Drag({1175, 450}, {1225, 365}); }, true},
        {Screen::Aiming, [](Player& p) { return p.Drag(kDragStart, {1236, 360}); }, false},
        {Screen::Popup, [](Player& p) { return p.Click({1195, 63}); }, true},
        {Screen::Popup, [](Player& p) { return p.Click({1190, 74}); }, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Game game;
        Player player{game};
        player.Reach(cases[i].screen);
        GameResponse response = cases[i].input(player);
        EXPECT_EQ(response.kind == GameResponse::Kind::Accepted, cases[i].accepted) << "case " << i << ": " << response.text;
    }
}

TEST(EmulatorGame, AShorterHoldThresholdIsHonoured) {
    Game game(200);
    Player player{game};
    player.Reach(Screen::Intro);
    EXPECT_EQ(player.Hold(kHoldPoint, 199, kHoldPoint).kind, GameResponse::Kind::Rejected);
    EXPECT_EQ(player.Hold(kHoldPoint, 200, kHoldPoint).kind, GameResponse::Kind::Accepted);
}

// Each screen but the pop-up shows one picture; its plate (the area that takes presses)
// lies inside the client area, clear of the round counter (top left), the status line
// (bottom) and, by more than a point's slop, of every fixed point the program uses.
TEST(EmulatorGame, PlatesStayClearOfFixedPointsCounterAndStatusLine) {
    const Screen screens[] = {Screen::Lobby, Screen::Ready,  Screen::Intro,  Screen::Aiming, Screen::Result,
                              Screen::Popup, Screen::Claim, Screen::Reward, Screen::Finish};
    const GamePoint fixed[] = {kHoldPoint, kDragStart, kDragEnd, kCloseCross};
    for (Screen screen : screens) {
        std::optional<Placement> shown = ShownTemplate(screen);
        ASSERT_EQ(shown.has_value(), screen != Screen::Popup) << ScreenName(screen);
        if (!shown) continue;
        const GameRect& r = shown->rect;
        TemplateSize size = TemplateSizeOf(shown->number);
        EXPECT_EQ(r.Width(), size.width);
        EXPECT_EQ(r.Height(), size.height);
        const GameRect plate{r.left - kButtonSlop, r.top - kButtonSlop, r.right + kButtonSlop, r.bottom + kButtonSlop};
        EXPECT_TRUE(plate.left >= 0 && plate.right <= kClientWidth && plate.top >= 0 && plate.bottom <= kClientHeight - 36)
            << ScreenName(screen);
        EXPECT_FALSE(plate.left < 216 && plate.top < 62) << ScreenName(screen) << " overlaps the round counter";
        for (GamePoint point : fixed) {
            EXPECT_FALSE(point.x >= plate.left - kPointSlop && point.x < plate.right + kPointSlop &&
                         point.y >= plate.top - kPointSlop && point.y < plate.bottom + kPointSlop)
                << ScreenName(screen) << " covers " << Describe(point);
        }
    }
}

TEST(EmulatorOptions, ReadsTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        bool ok;
        std::string log, templates;
        uint32_t hold;
        std::string error;
    };
    const Case cases[] = {
        {{}, true, "", "", 3500, ""},
        {{"--log", "C:\\run\\游戏.log", "--hold-ms", "250"}, true, "C:\\run\\游戏.log", "", 250, ""},
        {{"--write-templates", "out\\Img"}, true, "", "out\\Img", 3500, ""},
        {{"--hold-ms", "2x"}, false, "", "", 3500, "--hold-ms takes milliseconds, not 2x"},
        {{"--hold-ms", "-5"}, false, "", "", 3500, "--hold-ms takes milliseconds, not -5"},
        {{"--log"}, false, "", "", 3500, "--log needs a value"},
        {{"--log", ""}, false, "", "", 3500, "--log needs a value"},
        {{"--fast"}, false, "", "", 3500, "unknown option --fast"},
    };
    for (const Case& c : cases) {
        StandInOptions options;
        std::string error;
        EXPECT_EQ(ParseOptions(c.arguments, options, error), c.ok) << error;
        EXPECT_EQ(error, c.error);
        if (!c.ok) continue;
        EXPECT_EQ(options.logPath, c.log);
        EXPECT_EQ(options.templateFolder, c.templates);
        EXPECT_EQ(options.holdMilliseconds, c.hold);
    }
}

}  // namespace
