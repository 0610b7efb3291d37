// The head-up display: the first block after the playfield, the status line before the flip.
#include <algorithm>
#include <charconv>

#include "gfx/DR7Mdl.h"
#include "io/screen_io.h"
#include "platform/rounding.h"
#include "shell/assets.h"
#include "stage/enemy_rules.h"
#include "stage/hud.h"
#include "stage/hud_text.h"
#include "stage/stage_state.h"
#include "stage/stage_steps.h"

namespace StageSteps {

namespace {

constexpr int32_t kWhite = 0xFFFFFF, kRed = 0xFF, kBlue = 0xFF0000;
constexpr int32_t kGaugeMarkerMax = 243;  // the markers stay inside the 240-pixel frames

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void ComboGauge(dx::Surface& back) {
  back.SetForeColor(kRed);
  back.DrawBox(5, 450, 244, 460);
  // A timer of 0 gives an empty rectangle: no bar.
  back.BltFast(6, 451, assets.SurfGauge1, DR7Mdl::MakeRect(0, 0, stage.comboTimer, 8), dx::DDBLTFAST_SRCCOLORKEY);
  const int32_t m = std::min(Saturate(int64_t{stage.comboTimer} + 6), kGaugeMarkerMax);
  back.DrawLine(m, 451, m, 460);
}

void LaserGauge(dx::Surface& back) {
  back.SetForeColor(kBlue);
  back.DrawBox(5, 465, 244, 475);
  // A full or firing gauge blinks between its two pictures.
  const bool lit = (stage.laserActive != 0 || stage.laserGauge == 100) && stage.frameInPeriod % 2 != 0;
  const dx::SurfacePtr& picture = lit ? assets.SurfGauge3 : assets.SurfGauge2;
  const int32_t width = vb::RoundHalfEven(stage.laserGauge * 2.4 - 3);
  back.BltFast(6, 466, picture, DR7Mdl::MakeRect(0, 0, width, 8), dx::DDBLTFAST_SRCCOLORKEY);
  const int32_t m = std::min(vb::RoundHalfEven(6 + stage.laserGauge * 2.4), kGaugeMarkerMax);
  back.DrawLine(m, 465, m, 475);
}

// The boss's remaining strength in percent. A full value of 0 or less (a missing or
// broken boss script) shows 0 %, decided before any conversion to an integer.
int32_t BossPercent() {
  if (stage.bossMaxHp <= 0) return 0;
  return vb::RoundHalfEven(static_cast<double>(stage.enemies[kBossSlot].hp) / stage.bossMaxHp * 100);
}

void BossGauge(dx::Surface& back) {
  const int32_t p = BossPercent();
  back.BltFast(230, 0, assets.SurfGauge4, DR7Mdl::MakeRect(0, 0, Saturate(int64_t{4} * p), 10),
               dx::DDBLTFAST_SRCCOLORKEY);
  // The text ends at the screen's right edge: from x 630 the font's digits ran off it.
  HudText text;
  text << p << "%";
  back.DrawText(StageRules::kPlayfieldWidth - back.TextWidth(text.view()), 0, text.view(), false);
}

}  // namespace

void DrawHudFirstBlock() {
  dx::Surface& back = ScreenIO::Back();
  back.SetForeColor(kWhite);
  DrawRateGlyphs(0, 0, stage.framesLastPeriod, 2);

  const std::string shown = StepDisplayedScore();
  int32_t n = 0;
  std::from_chars(shown.data(), shown.data() + shown.size(), n);
  DrawScoreGlyphs(50, 0, ZeroPad(n, 10), 2);
  DrawLivesGlyphs(180, 0, stage.livesLeft, 2);

  ComboGauge(back);
  LaserGauge(back);

  // A full charge blinks red and white.
  back.SetForeColor(stage.chargeValue >= 1000 && stage.frameInPeriod % 2 == 0 ? kRed : kWhite);
  back.DrawText(0, 435, (HudText() << "Power:" << stage.chargeValue / 10 << "%!").view(), false);

  back.SetForeColor(kWhite);
  if (stage.comboCount > 0) back.DrawText(250, 450, (HudText() << stage.comboCount << "Combo!").view(), false);
  back.DrawText(250, 465, (HudText() << "Laser:" << stage.laserGauge << "%").view(), false);

  if (stage.bossPhase != 0 || stage.bossEntering != 0) BossGauge(back);
}

void DrawStatusLine() {
  // The labels are the game's own, spelling and full-width colon (U+FF1A) included.
  HudText line;
  line << "Atack Level:" << stage.attackLevel << "  SPEED Level:" << stage.speedLevel - 1
       << "  Sheild Level\xEF\xBC\x9A" << stage.shieldLevel;
  ScreenIO::Back().DrawText(0, 10, line.view(), false);
}

}  // namespace StageSteps
