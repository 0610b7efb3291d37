// The generated waves, read back from the program folder: the format the sound
// buffers take, no clipping, effects that start and end in silence, a shot short
// enough to restart every two frames, and music that loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "assets_read.h"

namespace assets_test {
namespace {

const Wave& WaveFile(const std::string& name) {
  static std::map<std::string, Wave> cache;
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(name, ReadWave(ProgramDir() + "/" + name)).first;
  return it->second;
}

TEST(AssetWaves, AllSevenAreMono8BitPcmAt11025Hz) {
  for (auto name : waveFiles) {
    const Wave& w = WaveFile(std::string(name));
    ASSERT_EQ(w.error, "") << name;
    EXPECT_EQ(w.format, 1u) << name;
    EXPECT_EQ(w.channels, 1u) << name;
    EXPECT_EQ(w.rate, 11025u) << name;
    EXPECT_EQ(w.byteRate, 11025u) << name;
    EXPECT_EQ(w.blockAlign, 1u) << name;
    EXPECT_EQ(w.bits, 8u) << name;
    EXPECT_GT(w.samples.size(), 100u) << name;
  }
}

// The buffers are summed with saturation, so no wave is at full scale: the music
// peaks near half scale (about -6 dBFS), leaving room for the effects laid over it,
// and every effect stays below its own full level yet is clearly heard.
TEST(AssetWaves, LevelsLeaveHeadroomAndEverythingIsHeard) {
  struct Level {
    const char* name;
    int lowestPeak, highestPeak;  // the largest distance from 128 that the wave reaches
  };
  const Level levels[] = {
      {"bgm.wav", 48, 72},    {"boss1.wav", 48, 72}, {"shot.wav", 40, 100}, {"仮.wav", 40, 100},
      {"cshot.wav", 40, 100}, {"cc.wav", 40, 100},   {"item.wav", 40, 100},
  };
  ASSERT_EQ(std::size(levels), waveFiles.size());
  for (const Level& l : levels) {
    const Wave& w = WaveFile(l.name);
    ASSERT_EQ(w.error, "") << l.name;
    auto [lo, hi] = std::minmax_element(w.samples.begin(), w.samples.end());
    const int peak = std::max(128 - *lo, *hi - 128);
    EXPECT_GE(peak, l.lowestPeak) << l.name << " is too quiet";
    EXPECT_LE(peak, l.highestPeak) << l.name << " leaves too little headroom";
  }
}

// Hits restart the one hit buffer up to twice a frame, 60 times a second: a tick
// that is silent again within 1/60 s is never cut off while it sounds.
TEST(AssetWaves, HitIsATickOverBeforeTheNextHitRestartsIt) {
  const Wave& w = WaveFile("仮.wav");
  ASSERT_EQ(w.error, "");
  EXPECT_LE(w.samples.size(), 11025u / 60);
  EXPECT_GE(w.samples.size(), 11025u / 200);  // long enough to have a pitch
  // Its last millisecond is silence, so a restart jumps from silence to silence.
  for (size_t i = w.samples.size() - 11; i < w.samples.size(); ++i)
    EXPECT_LE(std::abs(int(w.samples[i]) - 128), 1) << "sample " << i;
}

TEST(AssetWaves, EffectsStartAndEndInSilence) {
  for (std::string name : {"仮.wav", "shot.wav", "cshot.wav", "cc.wav", "item.wav"}) {
    const Wave& w = WaveFile(name);
    ASSERT_EQ(w.error, "") << name;
    EXPECT_LE(std::abs(int(w.samples.front()) - 128), 3) << name;
    EXPECT_LE(std::abs(int(w.samples.back()) - 128), 3) << name;
  }
}

TEST(AssetWaves, ShotIsOverBeforeTheNextShotRestartsIt) {
  // Normal fire restarts the one shot buffer every second frame: 2 / 30 s.
  const Wave& w = WaveFile("shot.wav");
  ASSERT_EQ(w.error, "");
  EXPECT_LE(w.samples.size(), 11025u * 2 / 30);
}

double Rms(const std::vector<uint8_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += (s[i] - 128.0) * (s[i] - 128.0);
  return std::sqrt(sum / double(to - from));
}

TEST(AssetWaves, MusicLastsAtLeastFortySecondsAndKeepsGoing) {
  for (std::string name : {"bgm.wav", "boss1.wav"}) {
    const Wave& w = WaveFile(name);
    ASSERT_EQ(w.error, "") << name;
    ASSERT_GE(w.samples.size(), 40u * 11025) << name;
    // No silent stretch: every second has sound in it.
    for (size_t s = 0; s + 11025 <= w.samples.size(); s += 11025)
      EXPECT_GT(Rms(w.samples, s, s + 11025), 8.0) << name << " second " << s / 11025;
  }
}

TEST(AssetWaves, MusicLoopJoinsWithoutAJump) {
  // Played looping, the last sample runs on into the first. Around the seam the
  // step between samples and its change (level and slope) look like the steps
  // just before and after it.
  for (std::string name : {"bgm.wav", "boss1.wav"}) {
    const Wave& w = WaveFile(name);
    ASSERT_EQ(w.error, "") << name;
    const auto& s = w.samples;
    const long n = long(s.size());
    auto at = [&](long i) { return int(s[size_t(((i % n) + n) % n)]); };
    int seamStep = std::abs(at(0) - at(-1));
    int seamBend = std::abs((at(0) - at(-1)) - (at(-1) - at(-2)));
    int maxStep = 0, maxBend = 0;
    for (long i = -300; i <= 300; ++i) {
      if (i >= -1 && i <= 1) continue;
      maxStep = std::max(maxStep, std::abs(at(i) - at(i - 1)));
      maxBend = std::max(maxBend, std::abs((at(i) - at(i - 1)) - (at(i - 1) - at(i - 2))));
    }
    EXPECT_LE(seamStep, maxStep) << name;
    EXPECT_LE(seamBend, maxBend) << name;
    // The loudness carries on across the seam too.
    double before = Rms(s, size_t(n - 2205), size_t(n)), after = Rms(s, 0, 2205);
    EXPECT_LT(std::max(before, after) / std::max(1.0, std::min(before, after)), 3.0) << name;
  }
}

}  // namespace
}  // namespace assets_test
