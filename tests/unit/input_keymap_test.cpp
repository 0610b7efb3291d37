// SDL scancodes to DirectInput scan codes, and the pad axis mapping.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <set>

#include "platform/input/input_axis.h"
#include "platform/input/input_keymap.h"

namespace {

// Checks the pure conversions between SDL input and DirectInput input, with no device or window
// involved. One group maps single SDL scancodes to DirectInput codes and then a whole SDL key
// array to the 256-byte keyboard state. The other scales raw SDL stick positions into a requested
// range with dead zone and saturation, and checks that the inverse used by the harness survives
// the round trip. Code 0 means that a key has no DirectInput counterpart.
TEST(InputKeymap, KeysTheGameUses) {
  struct Case {
    SDL_Scancode sdl;
    uint8_t code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_Z, 0x2C},     {SDL_SCANCODE_X, 0x2D},
      {SDL_SCANCODE_C, 0x2E},      {SDL_SCANCODE_V, 0x2F},     {SDL_SCANCODE_UP, 0xC8},
      {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_DOWN, 0xD0},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ScanCodeFromSdl(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
}

// The rest of the keyboard, for the library's clients: spot checks across the rows.
TEST(InputKeymap, RestOfTheKeyboard) {
  struct Case {
    SDL_Scancode sdl;
    uint8_t code;
  };
  // Return and keypad Enter differ in the top bit alone, 0x1C against 0x9C, so a mapping that lost
  // that bit would merge them. The last two entries have no code and give 0.
  const Case cases[] = {
      {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},      {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_P, 0x19},        {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_L, 0x26},        {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_F1, 0x3B},       {SDL_SCANCODE_F10, 0x44},    {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_KP_7, 0x47},   {SDL_SCANCODE_KP_0, 0x52},
      {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},  {SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {SDL_SCANCODE_RALT, 0xB8},     {SDL_SCANCODE_HOME, 0xC7},   {SDL_SCANCODE_PAGEDOWN, 0xD1},
      {SDL_SCANCODE_DELETE, 0xD3},   {SDL_SCANCODE_LGUI, 0xDB},   {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
      {SDL_SCANCODE_UNKNOWN, 0},     {SDL_SCANCODE_F20, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ScanCodeFromSdl(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
  // Just below and just past the scancode range: both must give 0 instead of reading outside a
  // table.
  EXPECT_EQ(plat::ScanCodeFromSdl(-1), 0);
  EXPECT_EQ(plat::ScanCodeFromSdl(SDL_NUM_SCANCODES), 0);
}

// Letters, digits and the function row are all different keys to DirectInput too.
TEST(InputKeymap, MainKeysGetDistinctCodes) {
  std::set<uint8_t> seen;
  int keys = 0;
  // SDL numbers these keys without a gap, so the loop also takes in Enter, Escape and the
  // punctuation keys lying between the digits and F1.
  for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_F12; ++s) {
    const uint8_t code = plat::ScanCodeFromSdl(s);
    EXPECT_NE(code, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
    if (s == SDL_SCANCODE_NONUSHASH) continue;  // the ISO key beside Enter shares the backslash code
    seen.insert(code);
    ++keys;
  }
  // Every counted key was also inserted, so a shared code would leave the set smaller than the
  // count.
  EXPECT_EQ(static_cast<int>(seen.size()), keys);
}

TEST(InputKeymap, StateHasTheHeldKeysOnly) {
  std::array<uint8_t, SDL_NUM_SCANCODES> sdlKeys{};
  sdlKeys[SDL_SCANCODE_Z] = 1;
  sdlKeys[SDL_SCANCODE_DOWN] = 1;
  sdlKeys[SDL_SCANCODE_F20] = 1;  // no code: ignored
  uint8_t state[256];
  // Filled with a value that is neither held nor released, so a byte the conversion fails to write
  // shows up.
  std::fill(std::begin(state), std::end(state), 0x55);
  plat::KeyboardStateFromSdl(sdlKeys.data(), SDL_NUM_SCANCODES, state);
  for (int i = 0; i < 256; ++i) {
    // 0x2C is Z and 0xD0 is Down. Slot 0 must stay clear too, or the key without a code would have
    // been stored there.
    const uint8_t want = (i == 0x2C || i == 0xD0) ? 0x80 : 0;
    EXPECT_EQ(state[i], want) << i;
  }
}

TEST(InputAxis, GameRangeEndsCentreAndNearEnds) {
  const plat::AxisProps game{-5000, 5000, 0, 10000};
  struct Case {
    int32_t raw, want;
  };
  // Results are rounded to the nearest value: -32767 scales to about -4999.85 and gives -5000,
  // where truncation would give -4999.
  const Case cases[] = {{-32768, -5000}, {32767, 5000}, {0, 0},         {-1, 0},
                        {-32767, -5000}, {32766, 5000}, {-6554, -1000}, {26214, 4000}};
  for (Case c : cases) EXPECT_EQ(plat::AxisFromSdl(c.raw, game), c.want) << c.raw;
}

TEST(InputAxis, DefaultRangeDeadZoneAndSaturation) {
  struct Case {
    plat::AxisProps props;
    int32_t raw, want;
  };
  // Dead zone and saturation count in ten-thousandths of the travel. With saturation 5000 the end
  // is reached at half travel, 16384, so -8192 is half of that and gives -50.
  const Case cases[] = {
      {{0, 65535, 0, 10000}, -32768, 0},        {{0, 65535, 0, 10000}, 32767, 65535},
      {{-100, 100, 2000, 10000}, 3000, 0},                                           // inside the dead zone: centre
      {{-100, 100, 2000, 10000}, -32768, -100}, {{-100, 100, 0, 5000}, 16384, 100},  // beyond saturation: the end
      {{-100, 100, 0, 5000}, -8192, -50},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::AxisFromSdl(c.raw, c.props), c.want) << c.raw;
}

// What the harness sets for `pad x N` reads back as exactly N, over the whole game range.
TEST(InputAxis, EveryGameValueHasAnSdlPositionThatReadsBackExactly) {
  const plat::AxisProps game{-5000, 5000, 0, 10000};
  // Misses are counted and asserted once, so a broken mapping gives one failure and not thousands.
  int wrong = 0;
  for (int32_t n = -5000; n <= 5000; ++n) {
    if (plat::AxisFromSdl(plat::SdlAxisFor(n, -5000, 5000), game) != n) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(plat::SdlAxisFor(-5000, -5000, 5000), -32768);
  EXPECT_EQ(plat::SdlAxisFor(5000, -5000, 5000), 32767);
}

}  // namespace
