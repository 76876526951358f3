#pragma once
// How near a picture came on a screen, in words: for the stall alarm's log line, when one
// wait does not end, and for the cutter's check of a template that is not found. Plain
// text and pixels, no windows.
#include <optional>
#include <string>

#include "best_match.h"
#include "image.h"

// The share as a percentage with one decimal, cut, not rounded, so that a share just
// under the one needed never reads as that one: "79.9 %", never "80.0 %" for 0.7999.
std::string SharePercent(const engine::BestMatch& best);

// "best match 71.3 % at (812, 433), needs 80 %".
std::string DescribeBestMatch(const engine::BestMatch& best, double neededShare);

// The one colour every pixel of `screen` has, or nothing when there are two or more (or
// no pixel at all). A screen all of one colour is a minimised or covered emulator, or a
// capture that does not work with its renderer, rather than a game.
std::optional<engine::Pixel> OneColour(const engine::Image& screen);
