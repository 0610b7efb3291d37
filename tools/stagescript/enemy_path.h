// How long an enemy holds its slot if nobody shoots it down, by the game's own
// movement and leaving rules.
#pragma once

#include <cstdint>

#include "stagedata/script_parser.h"

namespace EnemyPath {

constexpr int64_t kForever = INT64_MAX;

// What a slot's previous occupant left behind for one whose movement kind sets nothing.
struct Leftover {
  double speed = 0, vx = 0;
};

struct Stay {
  int64_t frames = 0;  // the slot is held for rows up to spawn frame + frames (kForever: never freed; -1: not taken)
  Leftover leftover;   // the slot's speed and sideways movement once it leaves
};

// The stay of the enemy that an "#ENEMY" row puts into a free slot 0..200.
Stay Follow(const ScriptParser::Row& row, const Leftover& previous);

}  // namespace EnemyPath
