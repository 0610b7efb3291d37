// The title menu: the program's hub. A demo scene under the menu picture, four
// entries with a red highlight, paced to at least 30 ms a pass.
#include <array>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "platform/rounding.h"
#include "screens/menu_rules.h"
#include "screens/screens.h"
#include "screens/starfield.h"
#include "screens/title_state.h"
#include "shell/assets.h"
#include "stage/RunStage.h"
#include "stage/stage_state.h"

TitleState titleMenu;

namespace {
constexpr int32_t kPassMs = 30;
constexpr int32_t kLabelX = 256;
struct Label {
  const char* text;
  int32_t y;
};
// The order must match kStart to kExit in MenuRules, because DrawLabels uses the cursor as an
// index here.
constexpr std::array<Label, 4> kLabels{{{"Start", 250}, {"Option", 300}, {"Rec", 350}, {"Exit", 400}}};

plat::FieldRegistrar menuCursorField("menuCursor", &titleMenu.menuCursor, {0, 3});
plat::FieldRegistrar shipTypeField("shipType", &stage.shipType, {0, 1});

int32_t RandomDx() { return ScreenIO::RandomBelow(8) - 4; }  // -4 to 3

void StartShipBelow(DemoShip& ship, int32_t y) {
  ship.x = ScreenIO::RandomBelow(640);
  ship.y = y;
  ship.dx = RandomDx();
}

void StartEnemyAbove(DemoEnemy& e) {
  e.y = -100;
  e.x = ScreenIO::RandomBelow(640);
  e.dx = RandomDx();
  e.kind = ScreenIO::RandomBelow(10);
}

void DemoScene(TitleState& t) {
  t.ship.y -= 4;
  t.ship.x += t.ship.dx;
  // Tested after the move, so a ship that has left the top or a side is put back before it is
  // drawn. From y 600 at 4 a pass, the top takes 163 passes (600 - 652 = -52) unless a side comes
  // first.
  if (t.ship.y < -51 || t.ship.x < -34 || t.ship.x > 640) StartShipBelow(t.ship, 600);
  DR7Mdl::ClippingBltFast(devices.SurfBack, t.ship.x, t.ship.y, assets.SurfShipA, DR7Mdl::MakeRect(0, 0, 34, 51),
                          dx::DDBLTFAST_SRCCOLORKEY);
  for (DemoEnemy& e : t.enemies) {
    e.y += 2;
    e.x += e.dx;
    if (e.y > 570 || e.x < -50 || e.x > 640) StartEnemyAbove(e);
    // Read after the restart above, which may have changed the kind; size and picture must belong
    // to the same one.
    const Size2 size = assets.EnemySize[e.kind];
    DR7Mdl::ClippingBltFast(devices.SurfBack, e.x, e.y, assets.SurfEnemy[e.kind],
                            DR7Mdl::MakeRect(0, 0, size.width, size.height), dx::DDBLTFAST_SRCCOLORKEY);
  }
}

void DrawLabels(int32_t cursor) {
  dx::Surface& back = ScreenIO::Back();
  back.SetForeColor(ScreenIO::kWhite);
  ScreenIO::SelectFont(12);
  for (const Label& l : kLabels) back.DrawText(kLabelX, l.y, l.text, false);
  back.SetForeColor(ScreenIO::kRed);
  ScreenIO::SelectFont(12);
  const Label& lit = kLabels[MenuRules::Wrap(cursor, MenuRules::kExit)];
  back.DrawText(kLabelX, lit.y, lit.text, false);
}

void CarryOut(TitleState& t, int32_t entry) {
  switch (entry) {
    case MenuRules::kStart:
      // Ship 0 unless X or pad button 2 is down at the confirm; setting it first keeps an earlier
      // game's choice from carrying over.
      stage.shipType = 0;
      if (ScreenIO::KeyDown(Key::X) || t.pad.BT[1]) stage.shipType = 1;
      RunStage();
      t.returnedFromStage = True16;
      break;
    case MenuRules::kOption: RunOptions(); break;
    case MenuRules::kRec: break;
    // Ends in the unload handler that Form1::Main sets, which saves the settings and ends the
    // process.
    default: plat::UnloadWindow();
  }
}

// One pass of the title, a frame. Every pass re-seeds the generator from the clock, so the
// demo's draws follow the pass's tick; the stage seeds itself again when it starts, and
// nothing drawn here reaches a game.
void Pass(TitleState& t) {
  plat::Randomize();
  ScreenIO::ReadPad(t.pad);
  ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
  Starfield::Animate();
  DemoScene(t);
  // Copied last and with a colour key, so the stars and the demo show through wherever the menu
  // picture has the key colour.
  ScreenIO::CopyWhole(assets.SurfMenu, dx::DDBLTFAST_SRCCOLORKEY);

  // The wait follows the scene's drawing, so that work counts towards the 30 ms. The tick is taken
  // afresh afterwards, so a slow pass is not made up by shorter ones.
  ScreenIO::WaitUntilElapsed(t.lastTick, kPassMs);
  t.lastTick = ScreenIO::Ticks();

  DrawLabels(t.menuCursor);

  const int32_t entry = MenuRules::TitleInput(t.menuCursor, t.repeatDelay, t.pad, ScreenIO::KeyDown);
  if (entry >= 0) {
    CarryOut(t, entry);
    t.menuCursor = MenuRules::kStart;
  }
  // TitleInput steps the cursor without a bound: up from "Start" gives -1, which becomes 3 here,
  // and down from "Exit" gives 4, which becomes 0.
  t.menuCursor = MenuRules::Wrap(t.menuCursor, MenuRules::kExit);

  // Controls still held from the end of the game must be let go before the next pass reads them,
  // or they could confirm "Start" again.
  if (t.returnedFromStage) {
    DDIMdl::WaitKeyRelease();
    t.returnedFromStage = False16;
  }
  ScreenIO::Flip();
}
}  // namespace

void RunTitleMenu() {
  plat::ScreenScope screen("title");
  TitleState& t = titleMenu;
  // Assigned in place, so the address registered for menuCursor stays valid.
  t = TitleState{};
  plat::Randomize();
  StartShipBelow(t.ship, 480);
  for (DemoEnemy& e : t.enemies) {
    e.x = ScreenIO::RandomBelow(640);
    // The first enemies start spread over y 0 to 480; only later ones enter from above, at -100.
    e.y = vb::RoundHalfEven(plat::Rnd() * 480);
    e.dx = RandomDx();
    e.kind = ScreenIO::RandomBelow(10);
  }
  DDIMdl::WaitKeyRelease();  // the key that ended the logo must not act here
  t.menuCursor = MenuRules::kStart;
  ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
  ScreenIO::Flip();
  t.lastTick = ScreenIO::Ticks();
  t.returnedFromStage = False16;
  Starfield::Scatter();
  for (;;) Pass(t);
}
