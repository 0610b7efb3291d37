/*
 * Supplies the oscillators, envelope, noise and mixing buffer that sounds are built from, and the
 * last step to 8-bit samples. The oscillators keep no state, so the caller advances the phase;
 * Noise and Mix carry theirs between calls.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {
// The PolyBLEP residual that smooths a unit step at phase 0.
double Blep(double t, double dt) {
  // Only samples within dt of the jump are bent. At t = 0 the result is -1, which puts a saw at 0,
  // midway through its fall.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
double Wrap(double p) { return p - std::floor(p); }
}  // namespace

double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - Blep(phase, dt); }

double Pulse(double phase, double dt, double width) {
  double v = phase < width ? 1.0 : -1.0;
  v += Blep(phase, dt);
  v -= Blep(Wrap(phase - width), dt);
  return v;
}

double Triangle(double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

double Sine(double phase) { return std::sin(2.0 * kPi * phase); }

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double Adsr::At(double t, double hold) const {
  auto held = [this](double u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
    return sustain;
  };
  if (t < 0) return 0;
  if (t < hold) return held(t);
  double r = t - hold;
  if (r >= release) return 0;
  // Fades from the level reached at hold, so a note released during its attack does not jump.
  return held(hold) * (1.0 - r / release);
}

double Noise::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return (s_ & 0xFFFFFF) / double(0x800000) - 1.0;
}

void Mix::Add(long index, double v) {
  const long n = long(buf_.size());
  if (looping_) {
    index %= n;
    // The remainder keeps the sign of a negative index.
    if (index < 0) index += n;
  } else if (index < 0 || index >= n) {
    return;
  }
  buf_[size_t(index)] += v;
}

std::vector<uint8_t> ToPcm(std::vector<double> mix, double drive, double peak) {
  double top = 0;
  for (double& v : mix) {
    v = std::tanh(drive * v);
    top = std::max(top, std::fabs(v));
  }
  // Silence leaves top at 0; k is then 0 and every sample comes out as 128.
  const double k = top > 0 ? peak * 127.0 / top : 0;
  std::vector<uint8_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    double s = 128.0 + std::nearbyint(mix[i] * k);
    out[i] = uint8_t(std::clamp(s, 1.0, 254.0));
  }
  return out;
}

}  // namespace audio
