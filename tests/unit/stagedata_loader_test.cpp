// LoadStageScript on enciphered files: the table, the boss header, the loading
// screen, a missing file, and no plain text left on the disk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "shell/Form1.h"
#include "shell/assets.h"
#include "stage/stage_state.h"
#include "stagedata/BinAngsDL.h"
#include "stagedata/stage_loader.h"
#include "stagedata_support.h"

using stagedata_test::MessageRecorder;
using stagedata_test::RecordingSurface;
using stagedata_test::ScratchFolder;
using stagedata_test::WriteFile;

namespace {

using Row = std::array<int32_t, kStageColumns>;

// Each record keeps a blank before its CR LF; without it the last value would have no end and the
// record would fail.
const char* kStageText =
    "; a stage script with CR LF lines\r\n"
    "#ENEMY C:120 X:300 TYPE:1 MOVE:0 GET:100 HP:5 NO:3 STOP:1 STY:200 STTIME:60 I:2 \r\n"
    "#TSHOT C:130 TYPE:7 NO:3 \r\n";

const char* kBossText =
    "0,300,209,40\n"
    "#MOVXY C:5 X:12 Y:5 \n"
    "#BXYAT C:6 TYPE:13 X:111 Y:200 \n";

// Enciphers text into dir/name as the build does.
std::string Encipher(const ScratchFolder& dir, const std::string& name, const std::string& text) {
  BinAngsDL bin;
  // A fixed seed gives the same enciphered bytes on every run.
  bin.FixSeed(11);
  const std::string path = dir.File(name);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function has to return the path.
  EXPECT_TRUE(bin.SaveBin(path, bin.Angs(BinAngs::BytesToHex(text))));
  return path;
}

// Every test starts from a stage with leftovers in it and no display.
class LoadStageScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leftovers other than 0 in the table and the clock reveal anything a load forgets to reset.
    for (auto& row : stage.stageTable) row.fill(7);
    stage.stageFrame = 77;
    stage.enemies[kBossSlot] = Enemy{};
    // The boss's starting height depends on this picture's size, so it is set here and not taken
    // from whatever assets holds.
    assets.BossRect[0] = dx::Rect{0, 0, 222, 221};
    devices.SurfBack = nullptr;
    devices.SurfPrimary = nullptr;
    assets.SurfBackdrop = nullptr;
  }
  void TearDown() override {
    devices.SurfBack = nullptr;
    devices.SurfPrimary = nullptr;
    assets.SurfBackdrop = nullptr;
    // The font is static and the loading screen changes its size, so it is put back for later
    // tests even when a check fails midway.
    Form1::font.Size = 9;
  }
  MessageRecorder messages;
  ScratchFolder dir;
};

}  // namespace

TEST_F(LoadStageScriptTest, StageScriptFillsTheTableAndResetsTheClock) {
  LoadStageScript(Encipher(dir, "1.std", kStageText));
  EXPECT_EQ(stage.stageTable[0], (Row{120, 1, 300, 1, 0, 100, 5, 3, 2, 1, 200, 60}));
  EXPECT_EQ(stage.stageTable[1], (Row{130, 2, 7, 3}));
  // ASSERT ends the test at the first wrong row, which avoids thousands of failure messages.
  for (size_t r = 2; r < stage.stageTable.size(); ++r) ASSERT_EQ(stage.stageTable[r], Row{}) << "row " << r;
  EXPECT_EQ(stage.stageFrame, 0);
  EXPECT_EQ(stage.enemies[kBossSlot].active, 0) << "a stage script sets no boss";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"1.std"}) << "no plain copy beside the script";
}

TEST_F(LoadStageScriptTest, BossScriptSetsTheBossFromItsHeader) {
  LoadStageScript(Encipher(dir, "1.bsd", kBossText));
  // #MOVXY takes 10 off both values, so X 12 and Y 5 arrive as 2 and -5; #BXYAT below is stored
  // unchanged.
  EXPECT_EQ(stage.stageTable[0], (Row{5, 3, 2, -5}));
  EXPECT_EQ(stage.stageTable[1], (Row{6, 4, 13, 111, 200}));
  EXPECT_EQ(stage.stageTable[2], Row{});
  // The header 0,300,209,40 supplies, in this order, the picture, the hit points, the x position
  // and the target y. The first and second boss records follow from row 0.
  EXPECT_EQ(stage.bossPicture, 0);
  EXPECT_EQ(stage.bossMaxHp, 300);
  EXPECT_EQ(stage.bossTargetY, 40);
  const Enemy& boss = stage.enemies[kBossSlot];
  EXPECT_EQ(boss.x, 209);
  EXPECT_EQ(boss.y, -221) << "just above the screen: minus the picture's height";
  EXPECT_EQ(boss.hp, 300);
  EXPECT_EQ(boss.active, True16);
  EXPECT_EQ(stage.stageFrame, 0);
}

TEST_F(LoadStageScriptTest, BossPictureWithoutATableEntryStartsAtZero) {
  // No picture height is found for number 9, so y falls back to 0; the other header values are
  // still taken over.
  LoadStageScript(Encipher(dir, "odd.bsd", "9,50,100,40\n"));
  EXPECT_EQ(stage.bossPicture, 9);
  EXPECT_EQ(stage.enemies[kBossSlot].y, 0);
  EXPECT_EQ(stage.enemies[kBossSlot].hp, 50);
}

TEST_F(LoadStageScriptTest, MissingFileShowsNotFoundAndLeavesAnEmptyTable) {
  const std::string path = dir.File("1.std");
  LoadStageScript(path);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "ファイルが見つかりません\n" + path);
  // The table was full of sevens before, so a failed read must still clear it instead of leaving
  // the previous script in place.
  for (size_t r = 0; r < stage.stageTable.size(); ++r) ASSERT_EQ(stage.stageTable[r], Row{}) << "row " << r;
  EXPECT_EQ(stage.stageFrame, 0);
}

// The loader works on the program's one instance of the file class: what was set on
// it (here the caption of its message boxes) is what every load finds, load after load.
TEST_F(LoadStageScriptTest, EveryLoadUsesTheProgramsOneFileClass) {
  BinAngsDL& shared = SharedBinAngsDL();
  const std::string caption = shared.TitleName();
  shared.TitleName("set on the shared instance");
  // Neither this file nor 2.bsd exists, while the load between them succeeds, so the second box
  // shows that a good load leaves the caption alone.
  LoadStageScript(dir.File("1.std"));
  LoadStageScript(Encipher(dir, "1.bsd", kBossText));
  LoadStageScript(dir.File("2.bsd"));
  // Restored before the first ASSERT, which could leave the test early and pass the changed
  // caption on to other tests.
  shared.TitleName(caption);
  ASSERT_EQ(messages.boxes.size(), 2u) << "the two missing files";
  for (const auto& box : messages.boxes) EXPECT_EQ(box.caption, "set on the shared instance") << box.text;
}

TEST_F(LoadStageScriptTest, StageScriptShowsNowLoadingOnceTheDisplayExists) {
  // All three surfaces write to one log, so the order of calls across them can be checked too.
  std::vector<std::string> log;
  devices.SurfBack = std::make_shared<RecordingSurface>(log, "back");
  devices.SurfPrimary = std::make_shared<RecordingSurface>(log, "primary");
  assets.SurfBackdrop = std::make_shared<RecordingSurface>(log, "backdrop");
  LoadStageScript(Encipher(dir, "1.std", kStageText));
  // The font, the colour and the backdrop have to come before the text, and the flip after it, or
  // the message would be covered or not shown.
  const std::vector<std::string> expected = {
      "back: SetFont 35",
      "back: SetForeColor 255",
      "back: BltFast 0,0 from backdrop 0,0,640,480 flags 0",
      "back: DrawText 180,220 Now Loading!",
      "primary: Flip 8",
      "back: SetFont 9",  // the window's size again, selected for what the frame draws next
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(Form1::font.Size, 9);
  EXPECT_EQ(stage.stageTable[1][0], 130);
}

TEST_F(LoadStageScriptTest, NoLoadingScreenForABossScriptOrWithoutADisplay) {
  std::vector<std::string> log;
  LoadStageScript(Encipher(dir, "1.std", kStageText));  // no back buffer yet: nothing drawn, nothing breaks
  EXPECT_EQ(stage.stageTable[0][0], 120);
  // From here a display exists, so an empty log after the next load is due to the boss script and
  // not to a missing surface.
  devices.SurfBack = std::make_shared<RecordingSurface>(log, "back");
  devices.SurfPrimary = std::make_shared<RecordingSurface>(log, "primary");
  LoadStageScript(Encipher(dir, "1.bsd", kBossText));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(stage.stageTable[0][0], 5);
}

TEST_F(LoadStageScriptTest, EachLoadReplacesTheTable) {
  LoadStageScript(Encipher(dir, "1.bsd", kBossText));
  LoadStageScript(Encipher(dir, "1.std", "#TSHOT C:1 TYPE:1 NO:0 \n"));
  EXPECT_EQ(stage.stageTable[0], (Row{1, 2, 1, 0}));
  // The boss script filled two rows and this one fills only the first, so the second must be back
  // to 0.
  EXPECT_EQ(stage.stageTable[1], Row{});
}
