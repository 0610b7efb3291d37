#include "sfx.h"

#include <cmath>

#include "score.h"
#include "synth.h"

namespace audio {

namespace {

std::vector<double> Buffer(double seconds) { return std::vector<double>(size_t(seconds * kRate), 0.0); }

// Player shot: a 52 ms square chirp falling from 1500 to 450 Hz. It is over well
// within the two frames (66 ms) after which the next shot restarts it.
std::vector<double> Shot() {
  auto b = Buffer(0.052);
  double phase = 0;
  Noise noise(7);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate, u = t / 0.052;
    double f = 450 + 1050 * std::exp(-t * 60);
    phase += f / kRate;
    phase -= std::floor(phase);
    double env = std::min(1.0, t * 2000) * (1.0 - u) * (1.0 - u);
    b[i] = env * (0.6 * Pulse(phase, f / kRate, 0.3) + 0.25 * noise.Next() * std::exp(-t * 200));
  }
  return b;
}

// Hit: a bright 14 ms tick, a falling sine and a little noise under a raised-cosine
// envelope, silent again well before the next frame's hit (1/60 s) can restart it,
// so a stream of hits is a patter of ticks and a restart never cuts into sound.
std::vector<double> Hit() {
  auto b = Buffer(0.014);
  double phase = 0;
  Noise noise(11);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / kRate, u = double(i) / double(b.size() - 1);
    phase += (1400 + 900 * std::exp(-t * 300)) / kRate;
    const double attack = u < 0.08 ? 0.5 - 0.5 * std::cos(kPi * u / 0.08) : 1.0;
    const double env = attack * std::pow(0.5 + 0.5 * std::cos(kPi * u), 2.0);
    b[i] = env * (0.8 * std::sin(2 * kPi * phase) + 0.2 * noise.Next());
  }
  return b;
}

// Charged shot: a heavy whoosh, a saw sweeping down under swelling noise.
std::vector<double> ChargeShot() {
  auto b = Buffer(0.7);
  double phase = 0, sub = 0, lp = 0, lpn = 0;
  Noise noise(13);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate, u = t / 0.7;
    double f = 110 + 800 * std::exp(-t * 7);
    phase += f / kRate;
    phase -= std::floor(phase);
    sub += (55 + 60 * std::exp(-t * 10)) / kRate;
    double cutoff = 0.05 + 0.5 * std::exp(-t * 5);
    lp += cutoff * (Saw(phase, f / kRate) - lp);
    lpn += (0.1 + 0.4 * std::exp(-t * 4)) * (noise.Next() - lpn);
    double env = std::min(1.0, t * 400) * (1.0 - u) * (1.0 - u);
    b[i] = env * (0.55 * lp + 0.45 * lpn + 0.5 * std::sin(2 * kPi * sub));
  }
  return b;
}

// A bell-like note: sine with a fifth and an octave partial, quick decay.
void Bell(std::vector<double>& b, double start, double hz, double gain, double decay) {
  for (size_t i = size_t(start * kRate); i < b.size(); ++i) {
    double t = double(i) / kRate - start;
    double env = std::min(1.0, t * 1500) * std::exp(-t * decay);
    b[i] += gain * env * (Sine(hz * t) + 0.3 * Sine(2 * hz * t) + 0.15 * Sine(3 * hz * t));
  }
}

// Charge ready: two rising chimes.
std::vector<double> ChargeReady() {
  auto b = Buffer(0.36);
  Bell(b, 0.0, NoteHz(88), 0.5, 14);    // E6
  Bell(b, 0.07, NoteHz(95), 0.55, 11);  // B6
  for (size_t i = 0; i < b.size(); ++i) {
    double u = double(i) / b.size();
    b[i] *= (1.0 - u);
  }
  return b;
}

// Item pick-up: a quick major arpeggio up, in a thin pulse.
std::vector<double> Item() {
  auto b = Buffer(0.26);
  const int notes[4] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) {
    double start = k * 0.045, phase = 0, hz = NoteHz(notes[k]);
    for (size_t i = size_t(start * kRate); i < b.size(); ++i) {
      double t = double(i) / kRate - start;
      phase += hz / kRate;
      phase -= std::floor(phase);
      double env = std::min(1.0, t * 1500) * std::exp(-t * (k == 3 ? 14 : 40));
      b[i] += 0.4 * env * Pulse(phase, hz / kRate, 0.25);
    }
  }
  for (size_t i = 0; i < b.size(); ++i) b[i] *= 1.0 - double(i) / b.size();
  return b;
}

constexpr double kMusicPeak = 0.5, kShotPeak = 0.45, kHitPeak = 0.4;

}  // namespace

// Peaks as fractions of full scale. The buffers are summed with saturation: the
// music stays near half scale and the effects below their full level, so the
// fire, the hits and an item over the music rarely reach the limit.
std::vector<uint8_t> Wave(const std::string& file) {
  if (file == "shot.wav") return ToPcm(Shot(), 1.0, kShotPeak);
  if (file == "仮.wav") return ToPcm(Hit(), 1.0, kHitPeak);
  if (file == "cshot.wav") return ToPcm(ChargeShot(), 1.2, 0.7);
  if (file == "cc.wav") return ToPcm(ChargeReady(), 1.0, 0.6);
  if (file == "item.wav") return ToPcm(Item(), 1.0, 0.6);
  if (file == "bgm.wav") return ToPcm(Render(StageSong()), 1.4, kMusicPeak);
  if (file == "boss1.wav") return ToPcm(Render(BossSong()), 1.4, kMusicPeak);
  return {};
}

}  // namespace audio
