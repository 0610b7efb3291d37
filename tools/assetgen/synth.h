// A small synthesiser: band-limited oscillators (PolyBLEP), ADSR envelopes,
// seeded noise, and a mixing buffer that can wrap around its end, so a piece
// rendered into it loops without a seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

constexpr int kRate = 11025;
constexpr double kPi = 3.14159265358979323846;

// Oscillators over a phase in [0, 1) advancing by dt (frequency / rate) a sample.
double Saw(double phase, double dt);
double Pulse(double phase, double dt, double width);
double Triangle(double phase);
double Sine(double phase);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(int note);

struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.08;  // seconds, level
  // Level at time t (s) into a note held for hold seconds.
  double At(double t, double hold) const;
  double Length(double hold) const { return hold + release; }
};

// xorshift32: the same noise on every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  double Next();  // -1 .. 1
 private:
  uint32_t s_;
};

// A mono mix. With looping set, writes past the end wrap to the start.
class Mix {
 public:
  Mix(size_t length, bool looping) : buf_(length, 0.0), looping_(looping) {}
  void Add(long index, double v);
  size_t size() const { return buf_.size(); }
  std::vector<double>& samples() { return buf_; }

 private:
  std::vector<double> buf_;
  bool looping_;
};

// Soft saturation then scaling so the peak is at peak (fraction of full scale),
// into unsigned 8-bit PCM centred on 128. No sample reaches 0 or 255 for peak < 1.
std::vector<uint8_t> ToPcm(std::vector<double> mix, double drive, double peak);

}  // namespace audio
