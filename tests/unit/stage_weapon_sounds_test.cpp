// The weapons' sounds: which entry a volley restarts, how often, and when the
// charge sounds play once. One recording buffer stands behind every entry, as the
// shot ring shares one buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "stage/stage_steps.h"
#include "stage_fixture.h"

namespace {

using stagetest::StageTest;

// The shared buffer can't tell which entry a call came through, so each line of the log carries
// the label passed with it. Operation, label and argument go into one string, and one comparison
// then checks which calls were made, in what order and with what values.
class RecordingBuffer : public dx::SoundBuffer {
 public:
  std::vector<std::string> log;
  void Stop(const char* label) override { log.push_back(std::string("Stop ") + label); }
  void SetCurrentPosition(int32_t position, const char* label) override {
    log.push_back(std::string("Pos ") + label + " " + std::to_string(position));
  }
  void Play(int32_t flags, const char* label) override {
    log.push_back(std::string("Play ") + label + " " + std::to_string(flags));
  }
};

class WeaponSounds : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The sound entries live in the global assets, which outlives the test. The copy is taken
    // before any entry is replaced, and TearDown puts it back so that later tests don't meet the
    // recording buffer.
    saved_ = assets;
    sound_ = std::make_shared<RecordingBuffer>();
    for (size_t i = 0; i < assets.SndShot.size(); ++i)
      assets.SndShot[i] = SoundEntry{sound_, "SndShot[" + std::to_string(i) + "]"};
    assets.SndChargeReady = SoundEntry{sound_, "SndChargeReady"};
    assets.SndChargeShot = SoundEntry{sound_, "SndChargeShot"};
  }
  void TearDown() override {
    assets = saved_;
    StageTest::TearDown();
  }

  // The restart of one shot entry: stopped, rewound, played once.
  static std::vector<std::string> Restart(int32_t entry) {
    const std::string name = "SndShot[" + std::to_string(entry) + "]";
    return {"Stop " + name, "Pos " + name + " 0", "Play " + name + " 0"};
  }

  // Marks the first slots as taken and stops at the table's size. It only sets slots and frees
  // none, so a smaller count after a larger one changes nothing.
  void Busy(int32_t slots) {
    for (int32_t i = 0; i < slots && i < kPlayerShotSlots; ++i) stage.playerShots[i].active = -1;
  }

  std::shared_ptr<RecordingBuffer> sound_;
  Assets saved_;
};

TEST_F(WeaponSounds, AVolleyRestartsTheShotSound) {
  struct Case {
    const char* what;
    int32_t ship, power, busy;
    std::vector<int32_t> restarts;  // the entries restarted, in order
  };
  std::vector<int32_t> everySlot;
  for (int32_t i = 0; i < kPlayerShotSlots; ++i) everySlot.push_back(i);
  // At power 30 the four rear shots take slots 0 to 3, so ship A's main shot lands in slot 4 and
  // restarts that entry alone. Ship B restarts an entry for each slot it looks at: with three busy
  // slots it passes 0, 1 and 2, takes 3 and stops there.
  const Case cases[] = {
      {"ship A: the first main shot's slot", 0, 5, 0, {0}},
      {"ship A at 30: after the four rear shots", 0, 30, 0, {4}},
      {"ship A: busy slots before it", 0, 5, 3, {3}},
      {"ship A: no slot for the main shot, no sound", 0, 5, kPlayerShotSlots, {}},
      {"ship B: the first slot", 1, 5, 0, {0}},
      {"ship B: every slot looked at", 1, 30, 3, {0, 1, 2, 3}},
      {"ship B: a full table still sounds for every slot", 1, 5, kPlayerShotSlots, everySlot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshShip(c.ship);
    stage.shotPower = c.power;
    Busy(c.busy);
    // Cleared after the setup and just before firing, so the log holds the volley alone.
    sound_->log.clear();
    if (c.ship == 0)
      StageSteps::FireShipA();
    else
      StageSteps::FireShipB();
    std::vector<std::string> want;
    for (int32_t entry : c.restarts)
      for (const std::string& op : Restart(entry)) want.push_back(op);
    EXPECT_EQ(sound_->log, want);
  }
}

TEST_F(WeaponSounds, ChargeSoundsPlayOnceEach) {
  StageSteps::ShipControls held, free;
  held.charge = true;
  // The charge is full on the 50th held step, so 49 steps must stay silent.
  for (int f = 0; f < 49; ++f) StageSteps::ChargeControl(held);
  EXPECT_TRUE(sound_->log.empty());
  StageSteps::ChargeControl(held);  // full: the ready sound, once
  StageSteps::ChargeControl(held);
  StageSteps::ChargeControl(free);  // armed
  EXPECT_EQ(sound_->log, (std::vector<std::string>{"Play SndChargeReady 0"}));
  sound_->log.clear();
  StageSteps::ChargeControl(held);  // fired
  EXPECT_EQ(sound_->log, (std::vector<std::string>{"Play SndChargeShot 0"}));

  // Armed with the table full: no shot, so no shot sound; the next full charge sounds again.
  sound_->log.clear();
  // With no slot left the charge is still spent: chargeValue returns to 0 and SndChargeShot stays
  // out of the log.
  Busy(kPlayerShotSlots);
  for (int f = 0; f < 50; ++f) StageSteps::ChargeControl(held);
  StageSteps::ChargeControl(free);
  StageSteps::ChargeControl(held);
  EXPECT_EQ(stage.chargeValue, 0);
  EXPECT_EQ(sound_->log, (std::vector<std::string>{"Play SndChargeReady 0"}));
  // Counting from 0 again, 50 held steps fill the charge and add the second ready sound.
  for (int f = 0; f < 50; ++f) StageSteps::ChargeControl(held);
  EXPECT_EQ(sound_->log, (std::vector<std::string>{"Play SndChargeReady 0", "Play SndChargeReady 0"}));
}

}  // namespace
