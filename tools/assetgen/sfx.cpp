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

// Hit: a dull crack of noise over a falling thump.
std::vector<double> Hit() {
  auto b = Buffer(0.14);
  double phase = 0, lp = 0;
  Noise noise(11);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = double(i) / kRate, u = t / 0.14;
    phase += (80 + 160 * std::exp(-t * 40)) / kRate;
    lp += 0.35 * (noise.Next() - lp);
    double env = std::min(1.0, t * 3000) * (1.0 - u);
    b[i] = env * (0.7 * lp * std::exp(-t * 25) + 0.6 * std::sin(2 * kPi * phase) * std::exp(-t * 18));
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

}  // namespace

std::vector<uint8_t> Wave(const std::string& file) {
  if (file == "shot.wav") return ToPcm(Shot(), 1.0, 0.8);
  if (file == "仮.wav") return ToPcm(Hit(), 1.2, 0.85);
  if (file == "cshot.wav") return ToPcm(ChargeShot(), 1.2, 0.85);
  if (file == "cc.wav") return ToPcm(ChargeReady(), 1.0, 0.8);
  if (file == "item.wav") return ToPcm(Item(), 1.0, 0.8);
  if (file == "bgm.wav") return ToPcm(Render(StageSong()), 1.4, 0.88);
  if (file == "boss1.wav") return ToPcm(Render(BossSong()), 1.4, 0.88);
  return {};
}

}  // namespace audio
