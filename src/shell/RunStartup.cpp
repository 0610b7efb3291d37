#include "shell/RunStartup.h"

#include <filesystem>
#include <string>

#include "devices/devices.h"
#include "gfx/DR7Mdl.h"
#include "input/DDIMdl.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/Form1.h"
#include "shell/asset_loading.h"
#include "shell/asset_table.h"
#include "shell/assets.h"
#include "shell/settings.h"
#include "shell/settings_store.h"
#include "sound/DSMdl.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;              // red sits in the low byte
constexpr int32_t kFullScreenExclusive = 0x51;  // full screen, exclusive, Mode X allowed

plat::FieldRegistrar colorDepthField("colorDepth", &settings.colorDepth, {8, 32});
// A stored "Life" is read without a bound; the options screen keeps 0..9, which the game fuzzer stores.
plat::FieldRegistrar lifeSettingField("lifeSetting", &settings.lifeSetting, {0, 9});
plat::FieldRegistrar joyExistsField("joyExists", &devices.joyExists, {-1, 0});

// A status line of the log: its own line at (0, y).
void Log(int32_t y, const std::string& text) {
  plat::SetXY(0, y);
  plat::PrintLine(text);
}

void Dot() { plat::PrintOn("."); }

// Steps 12 and 13: every picture, a dot after each, the boss tables and the two re-keyed stars.
void LoadPictures() {
  plat::SetXY(0, 90);
  const std::filesystem::path grf = plat::ProgramPath("\\data\\grf");
  plat::PrintOn("DirectDrawSurfaceにビットマップを読み込み中");
  for (const PictureSpec& p : mainPictures) {
    AssetLoading::LoadPicture(assets, grf, p);
    Dot();
  }
  for (int32_t i = 0; i < blastFrames; ++i) {
    AssetLoading::LoadPicture(assets.SurfBlast[i], grf, BlastFile(i), blastSize, blastSize, blastKey);
    Dot();
  }
  for (const PictureSpec& p : bossPictures) {
    AssetLoading::LoadPicture(assets, grf, p);
    Dot();
  }

  AssetLoading::FillBossTables(assets);
  // The two one-pixel stars are re-keyed to black. A star whose file was missing
  // stays empty and is skipped, like every other missing picture.
  for (int32_t k : {1, 2}) {
    if (assets.SurfStar[k]) assets.SurfStar[k]->SetColorKey(dx::DDCKEY_SRCBLT, dx::ColorKey{0, 0});
    Dot();
  }
  AssetLoading::LoadPicture(assets, grf, zakoRetPicture);
  Dot();
  for (size_t type = 0; type < assets.SurfEnemy.size(); ++type) {
    const EnemyPictureSpec& pair = enemyPictures[type / 2];
    AssetLoading::LoadPicture(assets.SurfEnemy[type], grf, pair.file, pair.width, pair.height, pair.key);
    Dot();
    AssetLoading::LoadPicture(assets.SurfEnemyAlt[type], grf, pair.altFile, pair.width, pair.height, pair.key);
    Dot();
  }
}

// A progress bar's right end: blanks and a "/", then back to the bar's start for its dots.
void BarEnd(int32_t y, size_t blanks) {
  plat::SetXY(0, y);
  plat::PrintOn(std::string(blanks, ' ') + "/");
  plat::SetXY(0, y);
}

// Steps 16 to 19: every wave beside the program, the shared rings by reference.
void LoadSounds() {
  const std::filesystem::path waves = plat::ProgramFolder();
  AssetLoading::NameSoundEntries(assets);
  Log(135, "DirectSoundBufferにWaveファイルを読み込み中");
  AssetLoading::LoadSound(assets, waves, "SndHit");

  BarEnd(150, 100);
  for (std::string_view entry : {"SndShot", "SndChargeShot", "SndChargeReady"}) {
    AssetLoading::LoadSound(assets, waves, entry);
    Dot();
  }
  for (size_t i = 0; i + 1 < assets.SndShot.size(); ++i) {
    assets.SndShot[i + 1].buffer = assets.SndShot[i].buffer;
    Dot();
  }

  BarEnd(165, 101);
  AssetLoading::LoadSound(assets, waves, "SndSpare");
  Dot();
  for (size_t i = 0; i + 1 < assets.SndSpare.size(); ++i) {
    assets.SndSpare[i + 1].buffer = assets.SndSpare[i].buffer;
    Dot();
  }

  Log(180, "BGM他Waveを読み込んでいます");
  AssetLoading::LoadSound(assets, waves, "SndStageMusic");
  AssetLoading::LoadSound(assets, waves, "SndBossMusic");
  const std::filesystem::path item =
      waves / std::filesystem::path(std::string(AssetLoading::SoundRowOf("SndItem").file));
  for (SoundEntry& entry : assets.SndItem) DSMdl::LoadWave(entry, item.string());
}

}  // namespace

void RunStartup() {
  {
    plat::ScreenScope screen("startup");
    SettingsStore::ReadSettings();                                               // 1
    devices.dxRoot = dx::CreateDirectX7();                                       // 2
    devices.ddObject = devices.dxRoot->DirectDrawCreate("");                     // 3
    devices.ddObject->SetCooperativeLevel(Form1::hWnd(), kFullScreenExclusive);  // 4
    devices.ddObject->SetDisplayMode(640, 480, settings.colorDepth, 0, 0);       // 5

    plat::ShowWindow();  // 6
    plat::SetLogColor(kWhite);
    plat::SetXY(0, 0);  // 7
    plat::PrintLine("DirectX7を初期化しました");
    Log(15, "DirectDraw7を初期化しました");          // 8
    Log(30, "DirectDrawSurfaceの読み込み準備完了");  // 9
    DR7Mdl::InitSurface();
    Log(45, "DirectInputの初期化完了");  // 10

    plat::SetXY(0, 60);  // 11
    DDIMdl::InitKeyBord(devices.keyDevice);
    plat::PrintLine("キーボードの認識完了");
    DDIMdl::InitJoyPad(devices.joyDevice, devices.joyExists);
    plat::SetXY(0, 75);
    if (devices.joyExists) {
      plat::SetLogColor(kWhite);
      plat::PrintLine("ゲームパッドを認識、使用可能です");
    } else {
      plat::SetLogColor(kRed);
      plat::PrintLine("ゲームパッドを発見できませんでした");
    }
    plat::SetLogColor(kWhite);

    LoadPictures();                          // 12, 13
    Log(105, "ビットマップの読み込み完了");  // 14
    DSMdl::InitDS();
    Log(120, "DirectSoundの初期化完了");    // 15
    LoadSounds();                           // 16 to 19
    Log(195, "DirectSoundBuffer準備完了");  // 20
    Log(210, "最終調整中");                 // 21
    AssetLoading::FillSizeTables(assets);
    Log(225, "プログラム内データの全初期化完了、起動します.....");  // 22
    plat::ClearLog();                                               // 23
  }
  ShowLogo();
}
