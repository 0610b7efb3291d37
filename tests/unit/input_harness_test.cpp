// The harness's keys and pads reach the game through the real devices: a
// scenario's `down`/`up` and `pad` words, read back by GetKey and GetJoy.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "devices/devices.h"
#include "input/DDIMdl.h"
#include "platform/dx.h"
#include "platform/headless/harness.h"
#include "platform/headless/headless.h"
#include "platform/input/input_virtual_pads.h"
#include "platform/platform.h"
#include "sound_test_wave.h"

namespace {

// Tests the headless harness from scenario text to game readings. The word tests check the grammar
// of pad commands and of pad shape lists, where an empty result means accepted and other text is
// the refusal. The fixture test attaches virtual pads, runs a parsed scenario against the headless
// backend and reads keys and pads back through DDIMdl. The backend, the pads and `devices` outlive
// a single test, so the fixture resets them before and after. Words cuts at each single space and
// returns nothing for an empty line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  size_t at = 0;
  while (at < line.size()) {
    const size_t sp = line.find(' ', at);
    w.push_back(line.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
    if (sp == std::string::npos) break;
    at = sp + 1;
  }
  return w;
}

TEST(PadWords, Grammar) {
  struct Case {
    const char* words;
    bool ok;
  };
  // A pad number may lead; without one the verb comes first. The position limit is inclusive, so
  // 5000 passes and 5001 fails. A diagonal is one hyphenated word, which is why `hat up down` is
  // refused.
  const Case cases[] = {
      {"x 4000", true},
      {"y -5000", true},
      {"1 x 5000", true},
      {"down 0 7", true},
      {"2 up 3", true},
      {"x 5001", false},
      {"x", false},
      {"x 1 2", false},
      {"down", false},
      {"down 32", false},
      {"z 10", false},
      {"9 x 0", false},
      {"x 12.5", false},
      {"1 down -1", false},
      {"", false},
      {"hat left", true},
      {"1 hat down-right", true},
      {"hat centre", true},
      {"hat", false},
      {"hat north", false},
      {"hat up down", false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> w = *c.words ? Words(c.words) : std::vector<std::string>{};
    EXPECT_EQ(plat::CheckPadWords(w).empty(), c.ok) << c.words << ": " << plat::CheckPadWords(w);
  }
}

TEST(PadWords, Shapes) {
  std::vector<plat::PadShape> s;
  EXPECT_EQ(plat::ParsePadShapes("2x4,2x8,2x8x1", s), "");
  // Leaving out the third number means no hats: `2x4` becomes {2, 4, 0}.
  EXPECT_EQ(s, (std::vector<plat::PadShape>{{2, 4, 0}, {2, 8, 0}, {2, 8, 1}}));
  // The last entry holds nine shapes that are each valid alone, so it is the length of the list
  // that is refused.
  for (const char* bad : {"", "2x", "x8", "2x8,", "2*8", "7x8", "2x33", "2x8x", "2x8x5", "2x8x1x1",
                          "2x8,2x8,2x8,2x8,2x8,2x8,2x8,2x8,2x8"}) {
    std::vector<plat::PadShape> t;
    EXPECT_NE(plat::ParsePadShapes(bad, t), "") << bad;
  }
}

// The process-wide headless backend and virtual pads, fresh for the test and left fresh.
class HarnessInput : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  static void Fresh() {
    plat::UseHeadlessBackend().Reset();
    plat::DetachVirtualPads();
    devices = Devices{};
  }
};

// Scenario words in, game readings out, through the harness's own command table.
TEST_F(HarnessInput, ScenarioKeysAndPadsReadBackExactly) {
  plat::HeadlessBackend& backend = plat::UseHeadlessBackend();
  backend.SetEndThrows(true);
  // Attached before the devices are set up, and in this order, because the order gives the numbers
  // used by `pad 0` and `pad 1`.
  for (plat::PadShape shape : {plat::PadShape{2, 4}, plat::PadShape{2, 8}})
    ASSERT_EQ(plat::AttachVirtualPad(shape), "");

  devices = Devices{};
  devices.dxRoot = dx::CreateDirectX7();
  DDIMdl::InitKeyBord(devices.keyDevice);
  DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
  ASSERT_EQ(devices.joyExists, -1);  // the 2x8 pad, the second

  const char* text =
      "down Z DOWN\n"
      "pad 1 x 3999\n"
      "pad 1 y -4000\n"
      "pad 1 down 2 5\n"
      "pad 0 down 0\n"  // the unused first pad: never read
      "wait ms 3\n"
      "up Z\n"
      "pad 1 x -5000\n"
      "pad 1 y 5000\n"
      "pad 1 up 2\n"
      "wait ms 1000000\n";
  plat::Scenario scenario;
  scenario.name = "inline";
  std::string error;
  ASSERT_TRUE(plat::ParseScenario(text, scenario, error)) << error;
  const auto out = sound_test::MakeTempDir();
  plat::Harness harness(backend, std::move(scenario), out);
  // The backend is handed a pointer to a local object, so it has to be cleared before this test
  // returns.
  backend.SetHarness(&harness);
  harness.Start();  // the commands before the first wait

  JoyReading r;
  DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Z), -1);
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Down), -1);
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Up), 0);
  EXPECT_EQ(r.x, 3999);
  EXPECT_EQ(r.y, -4000);
  EXPECT_EQ(r.BT[2], -1);
  EXPECT_EQ(r.BT[5], -1);
  EXPECT_EQ(r.BT[0], 0);
  // The result is the lowest held button plus one: 2 and 5 are down, so 2 + 1 = 3.
  EXPECT_EQ(DDIMdl::GetJoyButton(devices.joyDevice, devices.joyExists), 3);

  // Three calls cover `wait ms 3`, while the closing wait of 1000000 keeps the scenario unfinished
  // during the readings below.
  for (int i = 0; i < 3; ++i) plat::Wait();  // the first wait is met: the next words apply
  DDIMdl::GetJoy(devices.joyDevice, devices.joyExists, r);
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Z), 0);
  EXPECT_EQ(DDIMdl::GetKey(devices.keyDevice, Key::Down), -1);
  EXPECT_EQ(r.x, -5000);
  EXPECT_EQ(r.y, 5000);
  EXPECT_EQ(r.BT[2], 0);
  EXPECT_EQ(r.BT[5], -1);
  // Button 2 was let go and button 5 was not, hence 5 + 1 = 6.
  EXPECT_EQ(DDIMdl::GetJoyButton(devices.joyDevice, devices.joyExists), 6);

  backend.SetHarness(nullptr);
  devices = Devices{};
  plat::DetachVirtualPads();
  std::filesystem::remove_all(out);
}

}  // namespace
