// The game fuzzer's input: the two settings, the devices and the stage it plays with,
// then the keys the game reads and the pad's state, frame by frame. A frame is one of
// the stage's (2000 / 60 ms of the virtual clock), counted from the start-up on.
//
// The file, in order:
//   byte 0   bits 0-1: colour depth, "bit" = 8, 16, 24 or 32
//            bit 2: a pad with two axes and eight buttons is attached
//            bits 3-5: the stage scripts (kStages; 0 is the shipped stage)
//   byte 1   "Life" = the byte's value modulo 10 (the options screen keeps it to 0..9)
//   then records of 5 bytes, each one state held for some frames:
//   byte 0   keys held, bit 0 to 7: Z X C V Escape Up Down Left
//   byte 1   bit 0: Right held; bits 1-7: the frames the state lasts, minus 1 (1 to 128)
//   byte 2   pad buttons held, bit b for button b
//   byte 3-4 the pad's x and y, signed, times 5000 / 127 (cut to -5000..5000)
// A last record of fewer than 5 bytes is ignored. Frames past kMaxFrames are never played.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

// The keys the game reads, by DirectInput scan code, in the order of the record's bits.
constexpr std::array<int32_t, 9> kJournalKeys{0x2C, 0x2D, 0x2E, 0x2F, 0x01, 0xC8, 0xD0, 0xCB, 0xCD};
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
  uint16_t keys = 0;  // bit i: kJournalKeys[i] held
  uint8_t buttons = 0;
  int32_t padX = 0, padY = 0;
  int32_t frames = 1;
};

struct Journal {
  int32_t colorDepth = 8;
  int32_t life = 4;
  bool pad = false;
  int32_t stage = 0;  // index into kStages
  std::vector<JournalState> states;
  int32_t Frames() const;  // all the states' frames, at most kMaxFrames
};

// Reads an input; every byte string is a journal (the header's missing bytes read as 0).
Journal ReadJournal(const uint8_t* data, size_t size);

}  // namespace fuzz
