// The options screen: colour depth and lives over the title's backdrop and stars.
// Only the settings in memory change; the shutdown stores them.
#include <array>

#include "io/screen_io.h"
#include "platform/platform.h"
#include "screens/menu_rules.h"
#include "screens/options_state.h"
#include "screens/screens.h"
#include "screens/starfield.h"
#include "screens/title_state.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "stage/stage_state.h"

OptionsState optionsScreen;

namespace {
constexpr int32_t kPassMs = 30;
constexpr int32_t kLabelX = 100, kValueX = 250;
struct Row {
  const char* label;
  int32_t y;
};
constexpr std::array<Row, 3> kRows{{{"color bit", 80}, {"Life", 120}, {"Exit", 160}}};

plat::FieldRegistrar optionRowField("optionRow", &optionsScreen.optionRow, {0, 2});
// One field for both screens' delay: the options' while they run, else the title's.
plat::FieldRegistrar repeatDelayField("repeatDelay", std::function<double()>([] {
                                        return static_cast<double>(optionsScreen.running ? optionsScreen.repeatDelay
                                                                                         : titleMenu.repeatDelay);
                                      }),
                                      {0, 10});

void DrawRows(dx::Surface& back) {
  back.SetForeColor(ScreenIO::kWhite);
  for (const Row& r : kRows) back.DrawText(kLabelX, r.y, r.label, false);
  back.DrawText(kValueX, kRows[MenuRules::kColorBit].y, ScreenIO::SignedText(settings.colorDepth), false);
  back.DrawText(kValueX, kRows[MenuRules::kLife].y, ScreenIO::SignedText(settings.lifeSetting), false);
}

// One pass; false when "Exit" was confirmed (the pass then ends without a flip).
bool Pass(OptionsState& o) {
  ScreenIO::WaitUntilElapsed(o.lastTick, kPassMs);
  ScreenIO::ReadPad(o.pad);
  o.lastTick = ScreenIO::Ticks();
  ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
  Starfield::Animate();
  dx::Surface& back = ScreenIO::Back();
  DrawRows(back);

  MenuRules::OptionsInput(o.optionRow, o.repeatDelay, o.pad, ScreenIO::KeyDown);
  back.SetForeColor(ScreenIO::kRed);
  back.DrawText(kLabelX, kRows[o.optionRow].y, kRows[o.optionRow].label, false);
  if (MenuRules::OptionsAct(o.optionRow, o.repeatDelay, o.pad, ScreenIO::KeyDown, settings.colorDepth,
                            settings.lifeSetting))
    return false;
  ScreenIO::Flip();
  return true;
}
}  // namespace

void RunOptions() {
  plat::ScreenScope screen("options");
  OptionsState& o = optionsScreen;
  o = OptionsState{};
  o.running = True16;
  DDIMdl::WaitKeyRelease();  // the confirm that opened the screen must be let go
  ScreenIO::SelectFont(12);  // stays selected for the whole screen
  while (ScreenIO::KeyDown(Key::Z)) plat::Wait();
  o.lastTick = ScreenIO::Ticks();
  while (Pass(o)) {}
  DDIMdl::WaitKeyRelease();
  o.running = False16;
}
