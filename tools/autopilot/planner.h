// The stage played frame by frame on the headless backend, as RunStage plays it
// (without the pacing wait and the flip), and a planner that picks the ship's
// direction by trying every one a few frames ahead on copies of the stage state.
// Shared by varnel-autopilot (a replayable plan) and varnel-bots (bot figures).
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/headless.h"

namespace Planner {

// A direction as four bits: up, down, left, right.
enum : int { U = 1, D = 2, L = 4, R = 8 };
constexpr int kMoves[9] = {0, U, D, L, R, U | L, U | R, D | L, D | R};
constexpr int32_t kStep = 6;  // frames between two key changes: sparse, easy to replay

plat::HeadlessBackend& Backend();

// The headless devices, the boss pictures (only they take part in the rules) and
// the size tables; `lives` as the settings' "Life".
void SetUp(int32_t lives);
// A stage start with ship A: the set-up steps, then the stage script from `folder`
// ("1.std" and "1.bsd" there), or the program's own when `folder` is empty.
void StartStage(const std::string& folder = "");

// Holds the arrows of `move` (and Z when `fire`), releasing the others.
void HoldKeys(int move, bool fire = true);
// One frame of the stage; `cleared` when the clear check ends the stage. True when
// the boss script was loaded during it: that frame shows one picture more.
bool Frame(bool& cleared);

// The best direction for the next kStep frames, fire held, found by playing every
// direction (then keeping on or stopping) a second ahead; the stage is left as it was.
int ChooseMove();

// Where the ship would like to be: under the boss's vulnerable square, or under
// the lowest enemy above it.
double TargetX();

// "Z UP LEFT" and so on.
std::string KeyNames(int move);

}  // namespace Planner
