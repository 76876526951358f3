#include "game.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr TemplateSize kSizes[kTemplateCount] = {
    {150, 60},   // 1: the start button
    {160, 64},   // 2: the stage banner
    {130, 56},   // 3: the result panel's button
    {100, 90},   // 4: the reward chest
};

// Where each screen shows its template (top-left corner). The places stay clear of the
// fixed points, and of the middle of the screen, where the program's own window sits in
// the demo.
struct ScreenPicture {
    Screen screen;
    int number;
    GamePoint at;
};
constexpr ScreenPicture kPictures[] = {
    {Screen::Lobby, 1, {260, 720}},   {Screen::Ready, 1, {1330, 720}}, {Screen::Intro, 2, {300, 120}},
    {Screen::Aiming, 2, {300, 120}},  {Screen::Result, 3, {1330, 560}}, {Screen::Claim, 3, {1330, 560}},
    {Screen::Reward, 4, {420, 520}},  {Screen::Finish, 1, {380, 170}},
};

bool Near(GamePoint point, GamePoint target) {
    return std::abs(point.x - target.x) <= kPointSlop && std::abs(point.y - target.y) <= kPointSlop;
}

bool Inside(GamePoint point, const GameRect& rect) {
    return point.x >= rect.left - kButtonSlop && point.x < rect.right + kButtonSlop && point.y >= rect.top - kButtonSlop &&
           point.y < rect.bottom + kButtonSlop;
}

std::string Describe(const Placement& shown) {
    return "template " + std::to_string(shown.number) + " at " + Describe(GamePoint{shown.rect.left, shown.rect.top});
}

}  // namespace

std::string Describe(GamePoint point) {
    char text[32];
    snprintf(text, sizeof text, "(%d, %d)", point.x, point.y);
    return text;
}

const char* ScreenName(Screen screen) {
    switch (screen) {
        case Screen::Lobby: return "lobby";
        case Screen::Ready: return "ready";
        case Screen::Intro: return "intro";
        case Screen::Aiming: return "aiming";
        case Screen::Result: return "result";
        case Screen::Popup: return "popup";
        case Screen::Claim: return "claim";
        case Screen::Reward: return "reward";
        case Screen::Finish: return "finish";
    }
    return "?";
}

TemplateSize TemplateSizeOf(int number) { return kSizes[number - 1]; }

std::string TemplateFileName(int number) { return "10560" + std::to_string(number) + ".bmp"; }

std::optional<Placement> ShownTemplate(Screen screen) {
    for (const ScreenPicture& picture : kPictures) {
        if (picture.screen != screen) continue;
        TemplateSize size = TemplateSizeOf(picture.number);
        return Placement{picture.number, {picture.at.x, picture.at.y, picture.at.x + size.width, picture.at.y + size.height}};
    }
    return std::nullopt;
}

GameResponse Game::Press(GamePoint at, uint32_t time) {
    // A second press without a release starts the gesture again.
    pressed_ = true;
    pressedAt_ = at;
    pressedTime_ = time;
    movesWhilePressed_ = 0;
    return {};
}

void Game::Move(GamePoint) {
    if (pressed_) ++movesWhilePressed_;
}

GameResponse Game::Release(GamePoint at, uint32_t time) {
    if (!pressed_) return Reject("release at " + Describe(at) + " without a press");
    pressed_ = false;
    return Gesture(pressedAt_, at, time - pressedTime_, movesWhilePressed_);
}

GameResponse Game::Gesture(GamePoint from, GamePoint to, uint32_t heldFor, int moves) {
    switch (screen_) {
        case Screen::Lobby: return ClickOnPicture(from, to, Screen::Ready);
        case Screen::Ready: return ClickOnPicture(from, to, Screen::Intro);
        case Screen::Intro: return Hold(from, to, heldFor);
        case Screen::Aiming: return Drag(from, to, moves);
        case Screen::Result: return ClickOnPicture(from, to, Screen::Popup);
        case Screen::Popup:
            if (Near(from, kCloseCross) && Near(to, kCloseCross)) return GoTo(Screen::Claim, "close cross clicked");
            return Reject("click " + Describe(from) + " to " + Describe(to) + " misses the close cross at " +
                          Describe(kCloseCross));
        case Screen::Claim: return ClickOnPicture(from, to, Screen::Reward);
        case Screen::Reward: {
            GameResponse response = ClickOnPicture(from, to, Screen::Reward);
            if (response.kind != GameResponse::Kind::Accepted) return response;
            if (++chestClicks_ < kChestClicks) {
                response.text = "reward: chest clicked, " + std::to_string(chestClicks_) + " of " +
                                std::to_string(kChestClicks);
                return response;
            }
            chestClicks_ = 0;
            return GoTo(Screen::Finish, "chest opened with " + std::to_string(kChestClicks) + " clicks");
        }
        case Screen::Finish: {
            GameResponse response = ClickOnPicture(from, to, Screen::Lobby);
            if (response.kind == GameResponse::Kind::Accepted) {
                ++rounds_;
                response.roundFinished = true;
            }
            return response;
        }
    }
    return {};
}

GameResponse Game::ClickOnPicture(GamePoint from, GamePoint to, Screen next) {
    Placement shown = *ShownTemplate(screen_);
    if (!Inside(from, shown.rect) || !Inside(to, shown.rect))
        return Reject("click " + Describe(from) + " to " + Describe(to) + " misses " + Describe(shown));
    return GoTo(next, "click at " + Describe(to) + " on " + Describe(shown));
}

GameResponse Game::Hold(GamePoint from, GamePoint to, uint32_t heldFor) {
    std::string held = "hold " + Describe(from) + " to " + Describe(to) + " for " + std::to_string(heldFor) + " ms";
    if (!Near(from, kHoldPoint) || !Near(to, kHoldPoint))
        return Reject(held + " is not on the hold point " + Describe(kHoldPoint));
    if (heldFor < holdMilliseconds_)
        return Reject(held + " is shorter than " + std::to_string(holdMilliseconds_) + " ms");
    return GoTo(Screen::Aiming, held);
}

GameResponse Game::Drag(GamePoint from, GamePoint to, int moves) {
    std::string drag = "drag " + Describe(from) + " to " + Describe(to) + " through " + std::to_string(moves) + " moves";
    if (!Near(from, kDragStart)) return Reject(drag + " does not start at " + Describe(kDragStart));
    if (!Near(to, kDragEnd)) return Reject(drag + " does not end at " + Describe(kDragEnd));
    if (moves == 0) return Reject(drag + " never moved with the button down");
    return GoTo(Screen::Result, drag);
}

GameResponse Game::GoTo(Screen next, const std::string& how) {
    GameResponse response{GameResponse::Kind::Accepted,
                          std::string(ScreenName(screen_)) + " -> " + ScreenName(next) + ": " + how};
    screen_ = next;
    return response;
}

GameResponse Game::Reject(const std::string& why) const {
    return {GameResponse::Kind::Rejected, std::string("rejected on ") + ScreenName(screen_) + ": " + why};
}
