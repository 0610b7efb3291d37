// The program-wide pictures and sounds, loaded once by the start-up under the
// names that every screen and the stage use, and the small size tables.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/DR7Mdl.h"
#include "platform/dx.h"
#include "sound/DSMdl.h"

// x offset, y offset, width, height from the boss's top-left corner.
struct HitBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct Size2 {
  int32_t width = 0, height = 0;
};

struct Assets {
  dx::SurfacePtr SurfGauge1, SurfGauge2, SurfGauge3, SurfGauge4;
  dx::SurfacePtr SurfBossBackdrop, SurfBackdrop, SurfLogo, SurfMenu;
  dx::SurfacePtr SurfShipA, SurfShipB;
  std::array<dx::SurfacePtr, 2> SurfBarrier;
  std::array<dx::SurfacePtr, 5> SurfItem;
  std::array<dx::SurfacePtr, 3> SurfStar;
  std::array<dx::SurfacePtr, 4> SurfEnemyShot;
  std::array<dx::SurfacePtr, 7> SurfShot;
  std::array<dx::SurfacePtr, 10> SurfEnemy, SurfEnemyAlt;
  std::array<dx::SurfacePtr, 6> SurfBoss, SurfBossAlt;
  std::array<dx::SurfacePtr, 30> SurfBlast;
  dx::SurfacePtr SurfLaser, SurfLaserL, SurfEnemyLaser, SurfEnemyLaserL;
  dx::SurfacePtr SurfGlyphs, SurfZakoRet;

  std::array<Size2, 10> EnemySize;
  std::array<Rect, 10> EnemyRect;
  std::array<Rect, 3> StarRect;
  std::array<Rect, 6> BossRect;
  std::array<HitBox, 6> BossHitBox;

  SoundEntry SndHit, SndChargeShot, SndChargeReady, SndStageMusic, SndBossMusic;
  std::array<SoundEntry, 201> SndShot;   // all share one buffer
  std::array<SoundEntry, 202> SndSpare;  // all share one buffer; played by nobody
  std::array<SoundEntry, 21> SndItem;    // 21 separate buffers
};

extern Assets assets;
