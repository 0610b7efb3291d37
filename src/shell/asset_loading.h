// The start-up's loaders over the asset tables: where each table entry lands in
// `assets`, loading one picture or wave, and the small size tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "shell/asset_table.h"
#include "shell/assets.h"

namespace AssetLoading {
// The surface slots of a picture entry ("SurfShot" gives its seven); empty for an unknown name.
std::span<dx::SurfacePtr> PictureSlots(Assets& a, std::string_view entry);
// The sound entries of a sound name ("SndShot" gives all 201); empty for an unknown name.
std::span<SoundEntry> SoundSlots(Assets& a, std::string_view entry);
// The table row of a sound entry (every entry of soundTable is known).
const SoundRow& SoundRowOf(std::string_view entry);

// Loads one picture into target from folder / file, keyed by the table's corner.
// A missing or unreadable file leaves target empty (the loaders trap their errors).
void LoadPicture(dx::SurfacePtr& target, const std::filesystem::path& folder, std::string_view file, int32_t width,
                 int32_t height, KeyCorner key);
// As above for a row of the picture tables.
void LoadPicture(Assets& a, const std::filesystem::path& folder, const PictureSpec& row);

// Every picture the stage draws (the main table, the blasts, the boss, the enemies), without
// the start-up's progress dots or re-keying: for tools and benchmarks that play the stage.
void LoadEveryPicture(Assets& a, const std::filesystem::path& folder);

// Gives every sound entry its name for the sound log: one name for a ring that
// shares a buffer ("SndShot"), an indexed name where each has its own ("SndItem[3]").
void NameSoundEntries(Assets& a);
// Loads the first entry of a sound from its wave file in folder.
void LoadSound(Assets& a, const std::filesystem::path& folder, std::string_view entry);

// The boss pictures from folder, then the size and boss tables: all that the rules read
// of the assets (the boss picture's pixels decide contact), for programs that play the
// stage without drawing it. A missing picture plays as background everywhere.
void LoadRulesAssets(Assets& a, const std::filesystem::path& folder);

// EnemySize, EnemyRect and StarRect as the start-up fills them in its final step.
void FillSizeTables(Assets& a);
// BossRect[0] and BossHitBox[0]; the other boss entries stay 0.
void FillBossTables(Assets& a);
}  // namespace AssetLoading
