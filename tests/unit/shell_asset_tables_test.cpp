// The asset tables against the asset struct: every row lands in a slot of its
// own, the sound rings and their names, the blast numbering and the size tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "shell/asset_loading.h"
#include "shell/asset_table.h"

namespace {

// Nothing is loaded here: slots are told apart by their address inside a, so the test stays a
// plain check of tables against the struct.
TEST(AssetTables, EveryPictureRowLandsInASlotOfItsOwn) {
  static Assets a;
  std::map<const dx::SurfacePtr*, std::string> loadedBy;
  // The first row to claim a slot keeps it, since emplace does not overwrite; it->second therefore
  // names the earlier row in the message. A null slot ends only this call of the lambda, and the
  // later rows are still checked.
  auto claim = [&](const dx::SurfacePtr* slot, const std::string& row) {
    ASSERT_NE(slot, nullptr) << row << " names no slot";
    auto [it, fresh] = loadedBy.emplace(slot, row);
    EXPECT_TRUE(fresh) << row << " and " << it->second << " load the same slot";
  };
  // The index is checked before the address is taken, so a bad entry name (no slots) or a bad
  // index gives nullptr, which claim reports. The address has to lie in a itself, because it is
  // matched against addresses such as &a.SurfBlast[i].
  auto slotOf = [&](std::string_view entry, int32_t index) -> const dx::SurfacePtr* {
    auto slots = AssetLoading::PictureSlots(a, entry);
    return index >= 0 && static_cast<size_t>(index) < slots.size() ? &slots[index] : nullptr;
  };
  for (const PictureSpec& p : mainPictures) claim(slotOf(p.entry, p.index), std::string(p.file));
  for (const PictureSpec& p : bossPictures) claim(slotOf(p.entry, p.index), std::string(p.file));
  claim(slotOf(zakoRetPicture.entry, 0), std::string(zakoRetPicture.file));
  for (int32_t i = 0; i < blastFrames; ++i) claim(&a.SurfBlast[i], BlastFile(i));
  // Two neighbouring types share a row: t / 2 sends 0 and 1 to row 0, and 8 and 9 to row 4. The
  // "#t" keeps the two claims apart in a message.
  for (int32_t t = 0; t < 10; ++t) {
    claim(&a.SurfEnemy[t], std::string(enemyPictures[t / 2].file) + " #" + std::to_string(t));
    claim(&a.SurfEnemyAlt[t], std::string(enemyPictures[t / 2].altFile) + " #" + std::to_string(t));
  }
  // Everything but the boss entries 1 to 5, which stay empty.
  size_t slotsInStruct = 0;
  for (std::string_view e :
       {"SurfGauge1",  "SurfGauge2",    "SurfGauge3", "SurfGauge4", "SurfBossBackdrop", "SurfBackdrop",
        "SurfLogo",    "SurfMenu",      "SurfShipA",  "SurfShipB",  "SurfBarrier",      "SurfItem",
        "SurfStar",    "SurfEnemyShot", "SurfShot",   "SurfEnemy",  "SurfEnemyAlt",     "SurfBoss",
        "SurfBossAlt", "SurfBlast",     "SurfLaser",  "SurfLaserL", "SurfEnemyLaser",   "SurfEnemyLaserL",
        "SurfGlyphs",  "SurfZakoRet"})
    slotsInStruct += AssetLoading::PictureSlots(a, e).size();
  // The 10 are entries 1 to 5 of both SurfBoss and SurfBossAlt.
  EXPECT_EQ(loadedBy.size(), slotsInStruct - 10);
  EXPECT_EQ(loadedBy.size(), 49u + 30u + 10u);  // 49 files, 30 blast frames, each enemy file twice
  EXPECT_TRUE(AssetLoading::PictureSlots(a, "SurfNothing").empty());
}

// The number in the name is 30 minus the index, so 20 and 21 lie on either side of the step to one
// digit, where the leading zero begins.
TEST(AssetTables, BlastFramesCountDownWithTwoDigits) {
  struct Case {
    int32_t index;
    const char* file;
  } cases[] = {{0, "bast/bast30.bmp"}, {20, "bast/bast10.bmp"}, {21, "bast/bast09.bmp"}, {29, "bast/bast01.bmp"}};
  for (const Case& c : cases) EXPECT_EQ(BlastFile(c.index), c.file) << c.index;
}

TEST(AssetTables, SoundEntriesAndTheirLogNames) {
  static Assets a;
  AssetLoading::NameSoundEntries(a);
  for (const SoundRow& s : soundTable)
    EXPECT_EQ(AssetLoading::SoundSlots(a, s.entry).size(), static_cast<size_t>(s.entries)) << s.entry;
  // Entries of the SndShot and SndSpare rings all carry the bare ring name, while each SndItem
  // entry carries its index too.
  struct Case {
    const SoundEntry& entry;
    const char* name;
  } cases[] = {{a.SndHit, "SndHit"},
               {a.SndShot[0], "SndShot"},
               {a.SndShot[200], "SndShot"},
               {a.SndSpare[201], "SndSpare"},
               {a.SndItem[0], "SndItem[0]"},
               {a.SndItem[20], "SndItem[20]"},
               {a.SndBossMusic, "SndBossMusic"}};
  for (const Case& c : cases) EXPECT_EQ(c.entry.name, c.name);
  // Compared as sets, so a file used by two rows counts once. Equality works both ways: no row
  // names an unlisted wave, and no listed wave lacks a row.
  std::set<std::string_view> files;
  for (const SoundRow& s : soundTable) files.insert(s.file);
  EXPECT_EQ(files, (std::set<std::string_view>(waveFiles.begin(), waveFiles.end())));
}

TEST(AssetTables, SizeTables) {
  static Assets a;
  AssetLoading::FillSizeTables(a);
  AssetLoading::FillBossTables(a);
  const int32_t sizes[10][2] = {{27, 24}, {27, 24}, {25, 38}, {25, 38}, {29, 27},
                                {29, 27}, {19, 24}, {19, 24}, {29, 26}, {29, 26}};
  for (int t = 0; t < 10; ++t) {
    EXPECT_EQ(a.EnemySize[t].width, sizes[t][0]) << t;
    EXPECT_EQ(a.EnemySize[t].height, sizes[t][1]) << t;
    EXPECT_EQ(a.EnemyRect[t], (Rect{0, 0, sizes[t][0], sizes[t][1]})) << t;
  }
  EXPECT_EQ(a.StarRect[0], (Rect{0, 0, 3, 3}));
  EXPECT_EQ(a.StarRect[1], (Rect{0, 0, 1, 1}));
  EXPECT_EQ(a.StarRect[2], (Rect{0, 0, 1, 1}));
  EXPECT_EQ(a.BossRect[0], (Rect{0, 0, 222, 221}));
  EXPECT_EQ(a.BossHitBox[0].x, 87);
  EXPECT_EQ(a.BossHitBox[0].height, 47);
  // Bosses 1 to 5 have no pictures, so their rectangles and hit boxes must stay zero.
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(a.BossRect[i], Rect{});
    EXPECT_EQ(a.BossHitBox[i].width, 0);
  }
}

}  // namespace
