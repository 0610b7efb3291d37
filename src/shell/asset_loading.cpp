/*
 * Joins the asset tables to the members of an Assets struct and fills them from files. Two binding
 * tables turn an entry name into a span over its member, so single slots and arrays are handled
 * alike. Picture rows resolve their slot through that lookup and then share one loader that
 * branches on the key corner. Sounds use the same lookup, but a load fills just the first entry.
 * The size and boss tables come from constants, and no picture has to be loaded before them.
 */
#include "shell/asset_loading.h"

#include <array>

#include "gfx/DR7Mdl.h"
#include "sound/DSMdl.h"

namespace AssetLoading {
namespace {

// The function pointer takes the struct as an argument, so the table can be constexpr and serve
// any Assets object, not just the global one.
struct PictureBinding {
  std::string_view entry;
  std::span<dx::SurfacePtr> (*slots)(Assets&);
};

// One row per Surf entry of the asset struct: a name in the tables finds its slots here.
// clang-format off
#define VARNEL_ONE(m) PictureBinding{#m, [](Assets& a) { return std::span<dx::SurfacePtr>(&a.m, 1); }}
// The member name is also the lookup text, so renaming a member means renaming its rows in
// asset_table.h; otherwise the lookup finds nothing.
#define VARNEL_MANY(m) PictureBinding{#m, [](Assets& a) { return std::span<dx::SurfacePtr>(a.m); }}
// clang-format on
constexpr std::array pictureBindings{
    VARNEL_ONE(SurfGauge1),       VARNEL_ONE(SurfGauge2),     VARNEL_ONE(SurfGauge3),     VARNEL_ONE(SurfGauge4),
    VARNEL_ONE(SurfBossBackdrop), VARNEL_ONE(SurfBackdrop),   VARNEL_ONE(SurfLogo),       VARNEL_ONE(SurfMenu),
    VARNEL_ONE(SurfShipA),        VARNEL_ONE(SurfShipB),      VARNEL_MANY(SurfBarrier),   VARNEL_MANY(SurfItem),
    VARNEL_MANY(SurfStar),        VARNEL_MANY(SurfEnemyShot), VARNEL_MANY(SurfShot),      VARNEL_MANY(SurfEnemy),
    VARNEL_MANY(SurfEnemyAlt),    VARNEL_MANY(SurfBoss),      VARNEL_MANY(SurfBossAlt),   VARNEL_MANY(SurfBlast),
    VARNEL_ONE(SurfLaser),        VARNEL_ONE(SurfLaserL),     VARNEL_ONE(SurfEnemyLaser), VARNEL_ONE(SurfEnemyLaserL),
    VARNEL_ONE(SurfGlyphs),       VARNEL_ONE(SurfZakoRet),
};
#undef VARNEL_ONE
#undef VARNEL_MANY

struct SoundBinding {
  std::string_view entry;
  std::span<SoundEntry> (*slots)(Assets&);
};
// clang-format off
#define VARNEL_ONE(m) SoundBinding{#m, [](Assets& a) { return std::span<SoundEntry>(&a.m, 1); }}
#define VARNEL_MANY(m) SoundBinding{#m, [](Assets& a) { return std::span<SoundEntry>(a.m); }}
// clang-format on
constexpr std::array soundBindings{
    VARNEL_ONE(SndHit),    VARNEL_MANY(SndShot),      VARNEL_ONE(SndChargeShot), VARNEL_ONE(SndChargeReady),
    VARNEL_MANY(SndSpare), VARNEL_ONE(SndStageMusic), VARNEL_ONE(SndBossMusic),  VARNEL_MANY(SndItem),
};
#undef VARNEL_ONE
#undef VARNEL_MANY

}  // namespace

// The span points into a and is valid only as long as that object lives.
std::span<dx::SurfacePtr> PictureSlots(Assets& a, std::string_view entry) {
  for (const PictureBinding& b : pictureBindings)
    if (b.entry == entry) return b.slots(a);
  return {};
}

std::span<SoundEntry> SoundSlots(Assets& a, std::string_view entry) {
  for (const SoundBinding& b : soundBindings)
    if (b.entry == entry) return b.slots(a);
  return {};
}

const SoundRow& SoundRowOf(std::string_view entry) {
  for (const SoundRow& s : soundTable)
    if (s.entry == entry) return s;
  return soundTable[0];  // not reached: every caller names a row of the table
}

void LoadPicture(dx::SurfacePtr& target, const std::filesystem::path& folder, std::string_view file, int32_t width,
                 int32_t height, KeyCorner key) {
  const std::string path = (folder / std::filesystem::path(std::string(file))).string();
  if (key == KeyCorner::TopLeft)
    DR7Mdl::LoadSurface(target, path, width, height);
  else
    DR7Mdl::LoadSurfaceBR(target, path, width, height);
}

void LoadPicture(Assets& a, const std::filesystem::path& folder, const PictureSpec& row) {
  std::span<dx::SurfacePtr> slots = PictureSlots(a, row.entry);
  // An unknown entry gives an empty span, so any index fails here and the row is skipped silently.
  if (row.index < 0 || static_cast<size_t>(row.index) >= slots.size()) return;
  LoadPicture(slots[row.index], folder, row.file, row.width, row.height, row.key);
}

// Fills surfaces only. Drawing also reads StarRect and BossRect, so FillSizeTables and
// FillBossTables have to be called as well.
void LoadEveryPicture(Assets& a, const std::filesystem::path& folder) {
  for (const PictureSpec& p : mainPictures) LoadPicture(a, folder, p);
  // The files count down: slot 0 loads bast30.bmp and slot 29 loads bast01.bmp. blastFrames must
  // not exceed the size of SurfBlast.
  for (int32_t i = 0; i < blastFrames; ++i)
    LoadPicture(a.SurfBlast[i], folder, BlastFile(i), blastSize, blastSize, blastKey);
  for (const PictureSpec& p : bossPictures) LoadPicture(a, folder, p);
  for (size_t type = 0; type < a.SurfEnemy.size(); ++type) {
    // Ten types share five rows: types 6 and 7 both give row 3, st1enemy1.bmp, and each slot gets
    // its own load.
    const EnemyPictureSpec& pair = enemyPictures[type / 2];
    LoadPicture(a.SurfEnemy[type], folder, pair.file, pair.width, pair.height, pair.key);
    LoadPicture(a.SurfEnemyAlt[type], folder, pair.altFile, pair.width, pair.height, pair.key);
  }
}

void LoadRulesAssets(Assets& a, const std::filesystem::path& folder) {
  for (const PictureSpec& p : bossPictures) LoadPicture(a, folder, p);
  FillSizeTables(a);
  FillBossTables(a);
}

void NameSoundEntries(Assets& a) {
  for (const SoundRow& row : soundTable) {
    std::span<SoundEntry> slots = SoundSlots(a, row.entry);
    for (size_t i = 0; i < slots.size(); ++i) {
      // Assigned afresh before the index is added, so a second call does not append twice.
      slots[i].name = std::string(row.entry);
      if (row.buffers > 1) slots[i].name += "[" + std::to_string(i) + "]";
    }
  }
}

void LoadSound(Assets& a, const std::filesystem::path& folder, std::string_view entry) {
  std::span<SoundEntry> slots = SoundSlots(a, entry);
  if (slots.empty()) return;
  const SoundRow& row = SoundRowOf(entry);
  // Only the first slot gets the buffer; for SndShot the other 200 entries are left untouched.
  // LoadWave leaves the name alone, so naming can come before or after.
  DSMdl::LoadWave(slots[0], (folder / std::filesystem::path(std::string(row.file))).string());
}

void FillSizeTables(Assets& a) {
  for (size_t type = 0; type < a.EnemySize.size(); ++type) {
    const EnemyPictureSpec& pair = enemyPictures[type / 2];
    a.EnemySize[type] = {pair.sizeWidth, pair.sizeHeight};
    // Uses the size columns, not the picture's: types 4 and 5 get 29 by 27 from a picture 37 high.
    a.EnemyRect[type] = DR7Mdl::MakeRect(0, 0, pair.sizeWidth, pair.sizeHeight);
  }
  a.StarRect[0] = DR7Mdl::MakeRect(0, 0, 3, 3);
  a.StarRect[1] = DR7Mdl::MakeRect(0, 0, 1, 1);
  a.StarRect[2] = DR7Mdl::MakeRect(0, 0, 1, 1);
}

void FillBossTables(Assets& a) {
  a.BossRect[0] = Rect{0, 0, bossWidth, bossHeight};
  // Offsets from the boss's corner, to which UpdateBoss adds its position: at x 100 the square
  // starts at 187 and is 47 wide.
  a.BossHitBox[0] = HitBox{bossHitX, bossHitY, bossHitWidth, bossHitHeight};
}

}  // namespace AssetLoading
