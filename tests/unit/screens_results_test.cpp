// The results screen: its text for a clear and for a loss, drawn at (100, 230)
// over the backdrop, and its timing: at least 1000 ms after the confirm, and
// not before Z is let go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "input/DDIMdl.h"
#include "io/screen_io.h"
#include "platform/platform.h"
#include "process_state.h"
#include "screens/screens.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell_frame_backend.h"
#include "stage/stage_state.h"

namespace {

shelltest::FrameBackend& Display() {
  shelltest::FrameBackend& b = shelltest::ScreenDisplay(16);
  const testsupport::NoPathOverrides paths;  // the program folder's own backdrop
  // Loaded again each time: a backdrop left by another test may be of another depth.
  assets.SurfBackdrop = nullptr;
  for (const PictureSpec& p : mainPictures)
    if (p.entry == "SurfBackdrop") AssetLoading::LoadPicture(assets, plat::ProgramPath("\\data\\grf"), p);
  return b;
}

// What the stage leaves selected: size 9, white.
void StageFont() {
  ScreenIO::Back().SetForeColor(ScreenIO::kWhite);
  ScreenIO::SelectFont(9);
}

TEST(ResultsScreen, ShowsTheOutcomeAndTheScore) {
  shelltest::FrameBackend& b = Display();
  ASSERT_TRUE(assets.SurfBackdrop) << "the program folder's backdrop";
  struct Case {
    int16_t cleared;
    int32_t score;
    const char* text;
  } cases[] = {
      {True16, 750, "Clear! Your last point is 750"},
      {False16, 0, "GameOver... Your last point is 0"},
      {False16, -20, "GameOver... Your last point is -20"},
  };
  for (const Case& c : cases) {
    stage.stageCleared = c.cleared;
    stage.score = c.score;
    StageFont();
    b.keys[Key::Z] = 0x80;
    std::vector<uint32_t> frame;
    b.onWait = [&](uint32_t) {
      if (frame.empty()) frame = b.shown;  // the results frame, before anything else is shown
      b.keys[Key::Z] = 0;
    };
    ShowResults();
    ASSERT_FALSE(frame.empty()) << "the results screen waited before it showed a frame";

    // The backdrop alone differs from it only where the text lies ...
    ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
    ScreenIO::Flip();
    const std::vector<uint32_t> backdrop = b.shown;
    std::vector<uint32_t> outside = frame, outsideBackdrop = backdrop;
    for (int y = 230; y < 250; ++y)
      for (int x = 100; x < 640; ++x) outside[y * 640 + x] = outsideBackdrop[y * 640 + x] = 0;
    EXPECT_EQ(shelltest::Differing(outside, outsideBackdrop), 0) << c.text;
    EXPECT_GT(shelltest::Differing(frame, backdrop), 50) << c.text;
    // ... and the same text drawn afresh over it gives the same frame.
    ScreenIO::CopyWhole(assets.SurfBackdrop, dx::DDBLTFAST_NOCOLORKEY);
    ScreenIO::Back().DrawText(100, 230, c.text, false);
    ScreenIO::Flip();
    EXPECT_EQ(shelltest::Differing(frame, b.shown), 0) << c.text;
  }
}

TEST(ResultsScreen, StaysASecondAfterTheConfirmAndWaitsForTheRelease) {
  shelltest::FrameBackend& b = Display();
  StageFont();
  struct Case {
    const char* what;
    uint32_t pressAt, releaseAt;  // ms after the screen opened; 0: held when it opens
    uint32_t returnsAfter;
  } cases[] = {
      {"Z held when it opens, let go at once", 0, 1, 1000},
      {"Z held past the second", 0, 1500, 1500},
      {"Z pressed later", 300, 350, 1300},
  };
  for (const Case& c : cases) {
    const uint32_t opened = b.ms;
    b.keys[Key::Z] = c.pressAt == 0 ? 0x80 : 0;
    b.onWait = [&](uint32_t now) {
      if (now - opened == c.pressAt) b.keys[Key::Z] = 0x80;
      if (now - opened == c.releaseAt) b.keys[Key::Z] = 0;
    };
    ShowResults();
    const uint32_t took = b.ms - opened;
    EXPECT_GE(took, c.returnsAfter) << c.what;
    EXPECT_LE(took, c.returnsAfter + 1) << c.what;
  }
  b.onWait = nullptr;
}

}  // namespace
