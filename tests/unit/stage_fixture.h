// A small world for the stage's unit tests: a back buffer that records every
// drawing call (and refuses copies as the display does), named stand-in
// pictures of the real sizes, and a stage put into its start-of-stage values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "platform/dx.h"
#include "shell/assets.h"
#include "stage/stage_state.h"

namespace stagetest {

struct DrawCall {
  std::string op;       // "blt", "text", "line", "box", "circle"
  std::string picture;  // the source's name for "blt"
  int32_t x = 0, y = 0, x2 = 0, y2 = 0;
  dx::Rect rect;
  int32_t flags = 0;
  bool drawn = false;  // a copy the display would carry out
  int32_t colour = 0;
  std::string text;
  int32_t fontSize = 0;
};

class TestSurface : public dx::Surface {
 public:
  TestSurface(std::string name, int32_t w, int32_t h) : name_(std::move(name)), w_(w), h_(h) {}
  const std::string& name() const { return name_; }
  std::vector<DrawCall> calls;
  int32_t flips = 0;

  int32_t Width() const override { return w_; }
  int32_t Height() const override { return h_; }
  int32_t BltFast(int32_t x, int32_t y, const dx::SurfacePtr& src, const dx::Rect& r, int32_t flags) override {
    DrawCall c;
    c.op = "blt";
    c.x = x, c.y = y, c.rect = r, c.flags = flags, c.colour = colour_;
    auto* s = dynamic_cast<TestSurface*>(src.get());
    c.picture = s ? s->name() : "";
    const bool rectOk = s && r.Left < r.Right && r.Top < r.Bottom && r.Left >= 0 && r.Top >= 0 &&
                        r.Right <= s->Width() && r.Bottom <= s->Height();
    const bool destOk = x >= 0 && y >= 0 && x + (r.Right - r.Left) <= w_ && y + (r.Bottom - r.Top) <= h_;
    c.drawn = rectOk && destOk;
    calls.push_back(c);
    return c.drawn ? dx::DD_OK : dx::DDERR_INVALIDRECT;
  }
  int32_t BltColorFill(const dx::Rect&, uint32_t) override { return dx::DD_OK; }
  void Flip(const dx::SurfacePtr&, int32_t) override { ++flips; }
  dx::SurfacePtr GetAttachedSurface() override { return nullptr; }
  void SetForeColor(int32_t bgr) override { colour_ = bgr; }
  void SetFont(const dx::Font& font) override { font_ = font.Size; }
  void DrawText(int32_t x, int32_t y, std::string_view text, bool) override {
    DrawCall c;
    c.op = "text", c.x = x, c.y = y, c.text = std::string(text), c.colour = colour_, c.fontSize = font_;
    calls.push_back(c);
  }
  // Every character of the fake font is kCharWidth wide.
  static constexpr int32_t kCharWidth = 6;
  int32_t TextWidth(std::string_view text) override { return static_cast<int32_t>(text.size()) * kCharWidth; }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { Shape("line", x1, y1, x2, y2); }
  void DrawBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { Shape("box", x1, y1, x2, y2); }
  void DrawCircle(int32_t x, int32_t y, int32_t r) override { Shape("circle", x, y, r, 0); }
  void SetColorKey(int32_t, const dx::ColorKey&) override {}
  void Lock() override {}
  uint32_t GetLockedPixel(int32_t, int32_t) override { return 0; }
  void Unlock() override {}

  // The calls of one kind, or the copies from one picture.
  std::vector<DrawCall> Of(const std::string& opOrPicture) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
      if (c.op == opOrPicture || c.picture == opOrPicture) out.push_back(c);
    return out;
  }
  // The texts drawn, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const DrawCall& c : calls)
      if (c.op == "text") out.push_back(c.text);
    return out;
  }

 private:
  void Shape(const char* op, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawCall c;
    c.op = op, c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2, c.colour = colour_;
    calls.push_back(c);
  }
  std::string name_;
  int32_t w_, h_;
  int32_t colour_ = 0;
  int32_t font_ = 0;
};

inline std::shared_ptr<TestSurface> Picture(const std::string& name, int32_t w, int32_t h) {
  return std::make_shared<TestSurface>(name, w, h);
}

// Installs the recording back buffer and the pictures the stage draws, and puts
// the stage into the values a fresh stage has (ship A unless told otherwise).
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    back = Picture("back", 640, 480);
    devices.SurfBack = back;
    primary = Picture("primary", 640, 480);
    devices.SurfPrimary = primary;
    assets.SurfShipA = Picture("shipA", 34, 51);
    assets.SurfShipB = Picture("shipB", 71, 58);
    assets.SurfBarrier = {Picture("barrier0", 55, 55), Picture("barrier1", 55, 55)};
    const int32_t shotW[] = {7, 7, 7, 7, 7, 61, 91}, shotH[] = {28, 16, 16, 28, 28, 90, 82};
    for (int k = 0; k < 7; ++k) assets.SurfShot[k] = Picture("shot" + std::to_string(k), shotW[k], shotH[k]);
    assets.SurfLaser = Picture("laser", 39, 480);
    assets.SurfLaserL = Picture("laserL", 39, 480);
    assets.SurfGlyphs = Picture("glyphs", 116, 9);
    assets.SurfGauge1 = Picture("gauge1", 240, 10);
    assets.SurfGauge2 = Picture("gauge2", 240, 10);
    assets.SurfGauge3 = Picture("gauge3", 240, 10);
    assets.SurfGauge4 = Picture("gauge4", 400, 10);
    assets.SurfBackdrop = Picture("backdrop", 640, 480);
    assets.SurfBossBackdrop = Picture("bossBackdrop", 640, 480);
    assets.SurfStar = {Picture("star0", 3, 3), Picture("star1", 1, 1), Picture("star2", 1, 1)};
    assets.StarRect = {dx::Rect{0, 0, 3, 3}, dx::Rect{0, 0, 1, 1}, dx::Rect{0, 0, 1, 1}};
    FreshShip(0);
  }
  // The recording pictures go too: a later test in the same process draws on a real display.
  void TearDown() override {
    devices = Devices{};
    assets = Assets{};
  }

  // The ship, weapon and score values of a stage start.
  void FreshShip(int32_t shipType) {
    stage.shipType = shipType;
    stage.playerX = 320, stage.playerY = 240;
    stage.speedLevel = 2, stage.attackLevel = 1, stage.shotPower = 5, stage.damageFactor = 1;
    stage.shieldLevel = shipType == 0 ? 0 : 1;
    stage.invulnTimer = 0, stage.livesLeft = 4;
    for (PlayerShot& s : stage.playerShots) s = PlayerShot{};
    stage.fireCooldown = 0, stage.laserGauge = 100, stage.laserActive = 0;
    stage.laserBeamSlot.fill(-1);
    stage.chargeValue = 0, stage.charging = 0, stage.chargeArmed = 0, stage.chargeSoundPlayed = 0;
    stage.chargeRing.fill(0);
    stage.score = 0, stage.displayedScore = 0, stage.comboCount = 0, stage.comboTimer = 0;
    stage.frameInPeriod = 1, stage.framesLastPeriod = 60;
    stage.bossPhase = 0, stage.bossEntering = 0, stage.stageCleared = 0;
    stage.bossMaxHp = 0;
    stage.enemies[kBossSlot] = Enemy{};
    back->calls.clear();
  }

  std::vector<const PlayerShot*> ActiveShots() const {
    std::vector<const PlayerShot*> out;
    for (const PlayerShot& s : stage.playerShots)
      if (s.active != 0) out.push_back(&s);
    return out;
  }

  std::shared_ptr<TestSurface> back, primary;
};

}  // namespace stagetest
