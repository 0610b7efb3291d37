// Every picture the game loads: entry, file under "data/grf", size and the corner
// whose pixel becomes the colour key. The start-up loader, the asset generator
// and the tests all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum class KeyCorner : uint8_t { TopLeft, BottomRight };

struct PictureSpec {
  std::string_view entry;  // "SurfShot", "SurfEnemyAlt", ...
  int32_t index;           // array index of the entry, 0 for single entries
  std::string_view file;   // relative to the bitmap folder, exactly as named
  int32_t width, height;
  KeyCorner key;
};

constexpr KeyCorner TL = KeyCorner::TopLeft;
constexpr KeyCorner BR = KeyCorner::BottomRight;

// The start-up's step 12 and 13 order, less the blast frames (see blastPictures).
constexpr std::array<PictureSpec, 36> mainPictures{{
    {"SurfBossBackdrop", 0, "stboss.bmp", 640, 480, TL},
    {"SurfMenu", 0, "menu.bmp", 640, 480, TL},
    {"SurfBarrier", 0, "baria_01.bmp", 55, 55, TL},
    {"SurfBarrier", 1, "baria_02.bmp", 55, 55, TL},
    {"SurfItem", 0, "item01.bmp", 14, 14, TL},
    {"SurfItem", 1, "item02.bmp", 14, 14, TL},
    {"SurfItem", 2, "item03.bmp", 14, 14, TL},
    {"SurfItem", 3, "item04.bmp", 14, 14, TL},
    {"SurfItem", 4, "item05.bmp", 14, 14, TL},
    {"SurfShipA", 0, "kitai.bmp", 34, 51, TL},
    {"SurfShipB", 0, "kitai2.bmp", 71, 58, TL},
    {"SurfBackdrop", 0, "bl.bmp", 640, 480, TL},
    {"SurfLogo", 0, "logo.bmp", 640, 480, TL},
    {"SurfShot", 0, "shot1.bmp", 7, 28, TL},
    {"SurfShot", 1, "shot2.bmp", 7, 16, TL},
    {"SurfShot", 2, "shot3.bmp", 7, 16, TL},
    {"SurfShot", 3, "shot4.bmp", 7, 28, TL},
    {"SurfShot", 4, "shot5.bmp", 7, 28, TL},
    {"SurfShot", 5, "c_shot1.bmp", 61, 90, TL},
    {"SurfShot", 6, "c_shot2.bmp", 91, 82, TL},
    {"SurfEnemyShot", 0, "ttm01.bmp", 6, 6, TL},
    {"SurfEnemyShot", 1, "ttm02.bmp", 6, 6, TL},
    {"SurfEnemyShot", 2, "ttm03.bmp", 9, 9, TL},
    {"SurfEnemyShot", 3, "ttm04.bmp", 9, 9, TL},
    {"SurfStar", 0, "bkmap01.bmp", 3, 3, TL},
    {"SurfStar", 1, "bkmap02.bmp", 1, 1, TL},  // re-keyed to 0 after loading
    {"SurfStar", 2, "bkmap03.bmp", 1, 1, TL},  // re-keyed to 0 after loading
    {"SurfGauge1", 0, "gage1.bmp", 240, 10, TL},
    {"SurfGauge2", 0, "gage2.bmp", 240, 10, TL},
    {"SurfGauge3", 0, "gage3.bmp", 240, 10, TL},
    {"SurfGauge4", 0, "gage4.bmp", 400, 10, TL},
    {"SurfLaser", 0, "laser.bmp", 39, 480, BR},
    {"SurfLaserL", 0, "laser_l.bmp", 39, 480, BR},
    {"SurfEnemyLaser", 0, "tlaser.bmp", 39, 480, TL},
    {"SurfEnemyLaserL", 0, "tlaser_l.bmp", 39, 480, TL},
    {"SurfGlyphs", 0, "fpsv.bmp", 116, 9, BR},
}};

// Blast frames: SurfBlast[i] comes from "bast/bast" + two digits of (30 - i) + ".bmp".
constexpr int32_t blastFrames = 30;
constexpr int32_t blastSize = 29;
constexpr KeyCorner blastKey = TL;

// The blast frame file of SurfBlast[i], relative to the bitmap folder: the number
// is 30 - i with a "0" in front until it is two characters long.
inline std::string BlastFile(int32_t i) {
  std::string number = std::to_string(blastFrames - i);
  if (number.size() < 2) number = "0" + number;  // the numbers run 01 to 30
  return "bast/bast" + number + ".bmp";
}

constexpr std::array<PictureSpec, 2> bossPictures{{
    {"SurfBoss", 0, "boss.st1.bmp", 222, 221, BR},
    {"SurfBossAlt", 0, "boss.st1D.bmp", 222, 221, BR},
}};

constexpr PictureSpec zakoRetPicture{"SurfZakoRet", 0, "KZAKORet1.bmp", 27, 24, TL};

// Enemy table by pair: types 2k and 2k + 1 share a file. EnemySize height of
// types 4 and 5 is 27, not the picture's 37.
struct EnemyPictureSpec {
  std::string_view file, altFile;
  int32_t width, height;
  KeyCorner key;
  int32_t sizeWidth, sizeHeight;
};
// clang-format off
constexpr std::array<EnemyPictureSpec, 5> enemyPictures{{
//   file             altFile            width height key  EnemySize w, h
    {"kzako1.bmp",    "kzakod1.bmp",     27,   24,    TL,  27, 24},
    {"enemy a1.bmp",  "enemy a1_w.bmp",  25,   38,    BR,  25, 38},
    {"enemy a2.bmp",  "enemy a2_w.bmp",  29,   37,    BR,  29, 27},
    {"st1enemy1.bmp", "st1enemy1_w.bmp", 19,   24,    TL,  19, 24},
    {"st1enemy2.bmp", "st1enemy2_w.bmp", 29,   26,    TL,  29, 26},
}};
// clang-format on

// The seven wave files, beside the program.
constexpr std::array<std::string_view, 7> waveFiles{"仮.wav",   "shot.wav", "cshot.wav", "cc.wav",
                                                    "item.wav", "bgm.wav",  "boss1.wav"};

// Every sound entry in loading order: its wave file beside the program, how many
// entries it has and how many buffers they use. A ring of many entries on one
// buffer restarts the one sound whichever entry is played; SndItem has a buffer
// per item slot so that pick-ups can sound together.
struct SoundRow {
  std::string_view entry;
  std::string_view file;
  int32_t entries;
  int32_t buffers;  // 1 (shared by every entry) or entries
};
constexpr std::array<SoundRow, 8> soundTable{{
    {"SndHit", "仮.wav", 1, 1},
    {"SndShot", "shot.wav", 201, 1},
    {"SndChargeShot", "cshot.wav", 1, 1},
    {"SndChargeReady", "cc.wav", 1, 1},
    {"SndSpare", "仮.wav", 202, 1},
    {"SndStageMusic", "bgm.wav", 1, 1},
    {"SndBossMusic", "boss1.wav", 1, 1},
    {"SndItem", "item.wav", 21, 21},
}};

// The boss's only picture and its vulnerable square, from its top-left corner.
constexpr int32_t bossWidth = 222, bossHeight = 221;
constexpr int32_t bossHitX = 87, bossHitY = 87, bossHitWidth = 47, bossHitHeight = 47;
