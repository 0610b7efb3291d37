// The game fuzzer's input: the two settings, the devices, the stage and the clock it
// plays with, then the keys the game reads and the pad's state, frame by frame. A frame is
// one of the stage's (2000 / 60 ms of the virtual clock), counted from the start-up on.
//
// The file, in order:
//   byte 0   bits 0-1: colour depth, "bit" = 8, 16, 24 or 32
//            bit 2: a pad with two axes and eight buttons is attached
//            bits 3-5: the stage scripts (kStages; 0 is the shipped stage)
//            bits 6-7: where the clock starts (kClockStarts: at 0, or shortly before a wrap)
//   byte 1   "Life" = the byte's value modulo 10 (the options screen keeps it to 0..9)
//   then records of 4 bytes, each one state held for some frames:
//   byte 0   keys held, bit i for plat::keys::kRead[i], i = 0..7 (Escape Z X C V Up Left Right)
//   byte 1   bit 0: kRead[8] held (Down); bits 1-7: the frames the state lasts, minus 1 (1 to 128)
//   byte 2   pad buttons held, bit b for button b
//   byte 3   the pad's stick: bits 0-3 x, bits 4-7 y, each -7..7 (bit 3 the sign) times 5000 / 7
// A last record of fewer than 4 bytes is ignored. Frames past kMaxFrames are never played.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// Where the virtual clock starts: at 0, 2 s before the signed tick turns negative, 2 s and
// half a second before the tick wraps to 0.
constexpr std::array<uint32_t, 4> kClockStarts{0, 0x7FFFFFFFu - 1999, 0xFFFFFFFFu - 1999, 0xFFFFFFFFu - 499};
constexpr size_t kHeaderBytes = 2, kRecordBytes = 4;
// The stage script folders an input may choose, by the name the build gives them; "" the shipped stage.
constexpr std::array<const char*, 8> kStages{"",           "enemy_boss", "core_hit",   "screens_ram",
                                             "full_power", "enemy_rows", "core_short", "screens_clear"};
// At most about 50 ms of play under the sanitizers: the start-up takes some 13 ms, a frame
// of the stage some 0.3 ms. That is a few seconds of stage; the test stages (kStages) reach
// the boss, a hit and the continue prompt in that time.
constexpr int32_t kMaxFrames = 120;
// The frames shown are bounded too: the continue prompt redraws in every pass, not once a frame.
constexpr int32_t kMaxFlips = 240;
constexpr double kFrameMs = 2000.0 / 60;

struct JournalState {
  uint16_t keys = 0;  // bit i: plat::keys::kRead[i] held
  uint8_t buttons = 0;
  int32_t padX = 0, padY = 0;
  int32_t frames = 1;
};

struct Journal {
  int32_t colorDepth = 8;
  int32_t life = 4;
  bool pad = false;
  int32_t stage = 0;  // index into kStages
  uint32_t clockStart = 0;
  std::vector<JournalState> states;
  int32_t Frames() const;  // all the states' frames, at most kMaxFrames
};

// Reads an input; every byte string is a journal (the header's missing bytes read as 0).
Journal ReadJournal(const uint8_t* data, size_t size);
// Writes one: the bytes that ReadJournal reads back as this journal (states longer than
// 128 frames split, the stick cut to its nearest step).
std::vector<uint8_t> WriteJournal(const Journal& j);

}  // namespace fuzz
