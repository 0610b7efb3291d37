// A stage with the real size tables and recording surfaces and sounds, for the
// tests of enemies, enemy fire, collisions and the boss.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace enemytest {

// One copy or primitive that reached a surface.
struct Drawn {
  std::string op;  // "blt", "circle", "text"
  int32_t x = 0, y = 0;
  // Not owned and meant for comparing identity: tests check it against the surfaces in assets,
  // which must still be alive then.
  const dx::Surface* source = nullptr;
  Rect rect{};
  int32_t radius = 0;
  int32_t colour = 0;
  std::string text;
};

// A surface that keeps pixels and records what is drawn onto it. BltFast refuses
// as the display does: an empty source, a rectangle outside it, or a copy not
// wholly inside this surface draws nothing.
class RecordingSurface : public dx::Surface {
 public:
  // w is widened before the multiplication, so the pixel count is not worked out in 32 bits.
  RecordingSurface(int32_t w, int32_t h, uint32_t fill = 0) : w_(w), h_(h), pixels_(size_t(w) * h, fill) {}
  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  // A copy is recorded once the checks have passed, and pixels_ stays as it was. The missing
  // source is tested first because the next check asks it for its size.
  int32_t BltFast(int32_t x, int32_t y, const dx::SurfacePtr& src, const Rect& r, int32_t) override {
    if (!src) return dx::DDERR_NOSOURCE;
    // Right and Bottom are exclusive, so the whole picture, 0 to its width, is accepted.
    if (r.Left >= r.Right || r.Top >= r.Bottom || r.Left < 0 || r.Top < 0 || r.Right > src->Width() ||
        r.Bottom > src->Height())
      return dx::DDERR_INVALIDRECT;
    // On a 640 wide surface a 29 wide picture fits at x 611 (611 + 29 = 640) and is refused at
    // 612.
    if (x < 0 || y < 0 || x + (r.Right - r.Left) > w_ || y + (r.Bottom - r.Top) > h_) return dx::DDERR_INVALIDPARAMS;
    calls.push_back({"blt", x, y, src.get(), r, 0, fore_, {}});
    return dx::DD_OK;
  }
  // Reports success but records nothing, so a fill never shows up in calls.
  int32_t BltColorFill(const Rect&, uint32_t) override { return dx::DD_OK; }
  void Flip(const dx::SurfacePtr&, int32_t) override {}
  dx::SurfacePtr GetAttachedSurface() override { return nullptr; }
  // Kept until the next change; each recorded call carries the colour in force when it was made.
  void SetForeColor(int32_t bgr) override { fore_ = bgr; }
  void SetFont(const dx::Font&) override {}
  void DrawText(int32_t x, int32_t y, std::string_view text, bool) override {
    // The text is copied, since the view may end with the call.
    calls.push_back({"text", x, y, nullptr, {}, 0, fore_, std::string(text)});
  }
  // One unit per character, which makes text positions easy to work out in a test.
  int32_t TextWidth(std::string_view text) override { return static_cast<int32_t>(text.size()); }
  void DrawLine(int32_t, int32_t, int32_t, int32_t) override {}
  void DrawBox(int32_t, int32_t, int32_t, int32_t) override {}
  void DrawCircle(int32_t x, int32_t y, int32_t radius) override {
    calls.push_back({"circle", x, y, nullptr, {}, radius, fore_, {}});
  }
  void SetColorKey(int32_t, const dx::ColorKey&) override {}
  void Lock() override {}
  // Gives back the fill or what SetPixel stored, because drawing does not touch pixels_. A place
  // outside throws instead of reading beyond the vector.
  uint32_t GetLockedPixel(int32_t x, int32_t y) override {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) throw dx::DxError(5, "pixel outside the surface");
    return pixels_[size_t(y) * w_ + x];
  }
  void Unlock() override {}

  // Rows lie one after another, y * w_ + x. There is no range check here, so the caller must stay
  // inside the surface.
  void SetPixel(int32_t x, int32_t y, uint32_t v) { pixels_[size_t(y) * w_ + x] = v; }
  std::vector<Drawn> calls;

 private:
  int32_t w_, h_;
  std::vector<uint32_t> pixels_;
  int32_t fore_ = 0xFFFFFF;
};

// A sound buffer that records its operations.
class RecordingBuffer : public dx::SoundBuffer {
 public:
  void Stop(const char*) override { ops.push_back("Stop"); }
  // The position goes into the text, so a test can compare the order of operations and their
  // arguments in one list.
  void SetCurrentPosition(int32_t p, const char*) override { ops.push_back("SetCurrentPosition " + std::to_string(p)); }
  void Play(int32_t flags, const char*) override { ops.push_back("Play " + std::to_string(flags)); }
  std::vector<std::string> ops;
};

// Tests work on the global stage, assets and devices, so SetUp has to rebuild what the previous
// test left there.
class StageTest : public ::testing::Test {
 protected:
  // Some tests call this again in mid-run for a fresh start. That also replaces the recording
  // surfaces and sounds, so their lists begin empty.
  void SetUp() override {
    static const Stage blank{};
    stage = blank;
    assets = Assets{};
    for (int32_t k = 0; k < 5; ++k) {
      const EnemyPictureSpec& p = enemyPictures[k];
      // Types come in pairs that share a picture: k = 2 serves types 4 and 5, and five pictures
      // cover types 0 to 9.
      for (int32_t t : {2 * k, 2 * k + 1}) {
        assets.EnemySize[t] = {p.sizeWidth, p.sizeHeight};
        assets.EnemyRect[t] = DR7Mdl::MakeRect(0, 0, p.width, p.height);
        assets.SurfEnemy[t] = std::make_shared<RecordingSurface>(p.width, p.height);
        assets.SurfEnemyAlt[t] = std::make_shared<RecordingSurface>(p.width, p.height);
      }
    }
    for (size_t i = 0; i < assets.SurfEnemyShot.size(); ++i) {
      int32_t s = i < 2 ? 6 : 9;
      assets.SurfEnemyShot[i] = std::make_shared<RecordingSurface>(s, s);
    }
    for (size_t i = 0; i < assets.SurfItem.size(); ++i) assets.SurfItem[i] = std::make_shared<RecordingSurface>(14, 14);
    for (auto& b : assets.SurfBlast) b = std::make_shared<RecordingSurface>(29, 29);
    assets.SurfEnemyLaser = std::make_shared<RecordingSurface>(39, 480);
    assets.SurfEnemyLaserL = std::make_shared<RecordingSurface>(39, 480);
    // Kept here as well as in assets, where the plain surface type would hide SetPixel and calls.
    boss = std::make_shared<RecordingSurface>(222, 221, kBackground);
    bossAlt = std::make_shared<RecordingSurface>(222, 221, kBackground);
    assets.SurfBoss[0] = boss;
    assets.SurfBossAlt[0] = bossAlt;
    assets.BossRect[0] = DR7Mdl::MakeRect(0, 0, 222, 221);
    assets.BossHitBox[0] = {87, 87, 47, 47};
    hitSound = std::make_shared<RecordingBuffer>();
    assets.SndHit.buffer = hitSound;
    assets.SndHit.name = "SndHit";
    for (size_t i = 0; i < assets.SndItem.size(); ++i) {
      itemSounds[i] = std::make_shared<RecordingBuffer>();
      assets.SndItem[i].buffer = itemSounds[i];
    }
    back = std::make_shared<RecordingSurface>(640, 480);
    devices.SurfBack = back;
    stage.livesLeft = 4;
  }

  // Releases the surfaces and sounds the globals share with this fixture, so they do not outlive
  // the test. The stage is left for the next SetUp.
  void TearDown() override {
    devices.SurfBack.reset();
    assets = Assets{};
  }

  // Ship A at (x, y): hit box (x + 16, y + 25), 1 x 0.
  void PlaceShip(int32_t x, int32_t y) {
    stage.playerX = x;
    stage.playerY = y;
  }

  Enemy& PutEnemy(int32_t slot, int32_t type, double x, double y, int32_t hp) {
    Enemy& e = stage.enemies[slot];
    // Wipes what an earlier enemy left in the slot. The reference returned lets a test set further
    // fields, such as item or points.
    e = Enemy{};
    e.type = e.pictureType = type;
    e.x = x;
    e.y = y;
    e.hp = hp;
    // Odd types are the fast ones, at 4 against 2.
    e.speed = type % 2 ? 4 : 2;
    e.active = True16;
    return e;
  }

  PlayerShot& PutPlayerShot(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h, int32_t kind, bool pierce) {
    PlayerShot& p = stage.playerShots[slot];
    // Filled in by position, so a change to the order of PlayerShot's fields must be followed
    // here. Piercing is stored as -1, its absence as 0.
    p = PlayerShot{x, y, 0, 13, w, h, kind, int16_t(pierce ? -1 : 0), True16};
    return p;
  }

  EnemyShot& PutEnemyShot(int32_t slot, double x, double y, int32_t size, int32_t picture) {
    EnemyShot& s = stage.enemyShots[slot];
    s = EnemyShot{};
    s.x = x;
    s.y = y;
    s.width = s.height = size;
    s.picture = picture;
    s.active = True16;
    return s;
  }

  // Appends a row to stageTable after the rows already there.
  void AddRow(std::array<int32_t, kStageColumns> row) { stage.stageTable[rows_++] = row; }

  int32_t ActiveShots() const {
    int32_t n = 0;
    for (const auto& s : stage.enemyShots) n += s.active != 0;
    return n;
  }

  static constexpr uint32_t kBackground = 7;
  std::shared_ptr<RecordingSurface> back, boss, bossAlt;
  std::shared_ptr<RecordingBuffer> hitSound;
  std::array<std::shared_ptr<RecordingBuffer>, 21> itemSounds;

 private:
  // GoogleTest builds a new fixture object for each test, so the rows start at 0 each time.
  int32_t rows_ = 0;
};

}  // namespace enemytest
