/*
 * Turns the text parts of a Song into one looping buffer of samples. Render parses the lead,
 * counter and drum strings into events on a grid of sixteenths, and works through the chord, bass
 * and arpeggio strings bar by bar. Tone and Drum add their sounds straight into the one Mix held
 * by Context, so overlapping sounds sum and tails past the end wrap to the start. A bar that does
 * not divide evenly or an unknown drum letter throws. The samples come back unscaled.
 */
#include "score.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace audio {

namespace {

struct Event {
  int step;    // sixteenth from the start of the song
  int length;  // in sixteenths
  int note;    // MIDI number, or a drum letter
};

// Keeps empty pieces, so a piece's index is its bar number. "a|b|" gives three pieces, the last
// one empty; an empty string gives one empty piece, hence no events.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

int PitchClass(char letter) {
  static const int pc[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (letter < 'A' || letter > 'G') throw std::runtime_error(std::string("bad note letter ") + letter);
  return pc[letter - 'A'];
}

// Counts C4 as 60: "A4" is 12 * 5 + 9 = 69, and "Bb3" is 12 * 4 + 11 - 1 = 58.
int ParseNote(const std::string& t) {
  size_t i = 1;
  int pc = PitchClass(t[0]);
  if (i < t.size() && t[i] == '#')
    ++pc, ++i;
  else if (i < t.size() && t[i] == 'b')
    --pc, ++i;
  if (i >= t.size()) throw std::runtime_error("note without octave: " + t);
  int octave = std::stoi(t.substr(i));
  return 12 * (octave + 1) + pc;
}

// Notes of a part, with holds joined onto their notes.
std::vector<Event> ParseNotes(const std::string& part) {
  std::vector<Event> out;
  auto bars = Split(part, '|');
  for (size_t b = 0; b < bars.size(); ++b) {
    auto tokens = Words(bars[b]);
    // An empty bar is silent but still takes its sixteen steps, because b counts on.
    if (tokens.empty()) continue;
    // Only 1, 2, 4, 8 or 16 tokens pass, so a token lasts a whole number of steps. The bar number
    // in the message counts from 0.
    if (16 % tokens.size() != 0) throw std::runtime_error("bar " + std::to_string(b) + ": " + bars[b]);
    int each = 16 / int(tokens.size());
    for (size_t k = 0; k < tokens.size(); ++k) {
      int step = int(b) * 16 + int(k) * each;
      const std::string& t = tokens[k];
      if (t == ".") continue;
      if (t == "-") {
        // A hold extends only a note that ends exactly here, so after a rest it does nothing. It
        // can cross a bar line, since out spans the whole part. "D5 - - -" in eighths grows from 2
        // to 8 steps.
        if (!out.empty() && out.back().step + out.back().length == step) out.back().length += each;
        continue;
      }
      out.push_back({step, each, ParseNote(t)});
    }
  }
  return out;
}

// Each letter becomes its own event, kept in note, so "kh" gives two on the same step. Letters are
// not checked here; Drum throws on one it does not know.
std::vector<Event> ParseDrums(const std::string& part) {
  std::vector<Event> out;
  auto bars = Split(part, '|');
  for (size_t b = 0; b < bars.size(); ++b) {
    auto tokens = Words(bars[b]);
    if (tokens.empty()) continue;
    if (16 % tokens.size() != 0) throw std::runtime_error("drum bar " + std::to_string(b));
    int each = 16 / int(tokens.size());
    for (size_t k = 0; k < tokens.size(); ++k)
      for (char c : tokens[k])
        if (c != '.') out.push_back({int(b) * 16 + int(k) * each, each, c});
  }
  return out;
}

// Root (in octave 2) and the three notes of a chord name.
std::vector<int> ChordNotes(const std::string& name) {
  int root = PitchClass(name[0]);
  size_t i = 1;
  if (i < name.size() && name[i] == '#')
    ++root, ++i;
  else if (i < name.size() && name[i] == 'b')
    --root, ++i;
  bool minor = i < name.size() && name[i] == 'm';
  // Adding 12 before the modulo keeps a flattened C from going negative: "Cb" gives (-1 + 12) % 12
  // = 11, so 47. Roots stay within 36 to 47, and "Am" becomes {45, 48, 52}.
  root = 36 + (root + 12) % 12;
  return {root, root + (minor ? 3 : 4), root + 7};
}

struct Context {
  Mix& mix;
  double stepSeconds;
  // Rounds the time from the song's start, not a step's length, so rounding errors do not add up
  // over the bars.
  long At(int step) const { return std::lround(step * stepSeconds * kRate); }
};

// The chain is oscillator, low-pass, envelope. The envelope comes last, so the note fades to zero
// whatever the filter still holds. seconds is the held time, with the release sounding after it;
// width matters only to wave 0.
void Tone(Context& cx, int step, double seconds, double hz, double gain, const Adsr& env, int wave, double width,
          double vibrato, double cutoff) {
  const long start = cx.At(step);
  const long n = long(env.Length(seconds) * kRate);
  double phase = 0, lp = 0;
  const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);  // one-pole low-pass
  for (long i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // Vibrato sets in after 0.12 s as a fraction of the pitch: 0.006 moves 440 Hz by about 2.6 Hz
    // either way. Summing dt into phase keeps the wave continuous while f moves.
    double f = hz * (1.0 + (t > 0.12 ? vibrato * std::sin(2 * kPi * 5.5 * t) : 0.0));
    double dt = f / kRate;
    double v;
    switch (wave) {
      case 0: v = Pulse(phase, dt, width); break;
      case 1: v = Saw(phase, dt); break;
      case 2: v = Triangle(phase); break;
      default: v = Sine(phase); break;
    }
    lp += a * (v - lp);
    cx.mix.Add(start + i, gain * env.At(t, seconds) * lp);
    phase += dt;
    // Pulse, Saw and Triangle need a phase in [0, 1).
    phase -= std::floor(phase);
  }
}

// The generator is shared by reference, so successive hits use different stretches of one noise
// sequence, and the order of calls affects the result.
void Drum(Context& cx, int step, char kind, Noise& noise) {
  const long start = cx.At(step);
  switch (kind) {
    case 'k': {  // kick: a sine falling from 130 to 45 Hz
      double phase = 0;
      for (long i = 0; i < long(0.22 * kRate); ++i) {
        double t = double(i) / kRate;
        double f = 45 + 85 * std::exp(-t * 30);
        phase += f / kRate;
        // The second factor rises over the first 1.25 ms, so the hit starts from zero without a
        // click. The other drums have a similar ramp.
        double env = std::exp(-t * 14) * std::min(1.0, t * 800);
        cx.mix.Add(start + i, 0.75 * env * std::sin(2 * kPi * phase));
      }
      break;
    }
    case 's': {  // snare: a short tone and a burst of bright noise
      double phase = 0, prev = 0;
      for (long i = 0; i < long(0.18 * kRate); ++i) {
        double t = double(i) / kRate;
        phase += 190.0 / kRate;
        double nz = noise.Next();
        // The difference between neighbouring noise samples weakens the low frequencies, a simple
        // high-pass.
        double hp = nz - prev;
        prev = nz;
        double env = std::min(1.0, t * 1500);
        cx.mix.Add(start + i, env * (0.35 * std::exp(-t * 30) * std::sin(2 * kPi * phase) +
                                     0.32 * std::exp(-t * 18) * (0.6 * nz + 0.4 * hp)));
      }
      break;
    }
    case 'h':
    case 'o': {  // hats: high-passed noise, short or open
      double prev = 0, decay = kind == 'h' ? 90 : 16;
      for (long i = 0; i < long((kind == 'h' ? 0.05 : 0.22) * kRate); ++i) {
        double t = double(i) / kRate;
        double nz = noise.Next();
        double hp = nz - prev;
        prev = nz;
        double env = std::exp(-t * decay) * std::min(1.0, t * 2000);
        cx.mix.Add(start + i, 0.12 * env * hp);
      }
      break;
    }
    case 'c': {  // crash: long noise wash
      double prev = 0;
      for (long i = 0; i < long(1.2 * kRate); ++i) {
        double t = double(i) / kRate;
        double nz = noise.Next();
        double hp = nz - prev;
        prev = nz;
        double env = std::exp(-t * 3.2) * std::min(1.0, t * 1500);
        cx.mix.Add(start + i, 0.12 * env * (0.5 * hp + 0.3 * nz));
      }
      break;
    }
    default: throw std::runtime_error(std::string("unknown drum ") + kind);
  }
}

}  // namespace

// At 150 beats a minute a step is 0.1 s, so 28 bars make 448 steps and 493920 samples. Only the
// chord count is checked against bars; notes or drums beyond the last bar wrap onto the start.
std::vector<double> Render(const Song& song) {
  const double stepSeconds = 60.0 / song.bpm / 4.0;
  const size_t length = size_t(std::lround(song.bars * 16 * stepSeconds * kRate));
  Mix mix(length, true);
  Context cx{mix, stepSeconds};

  Adsr lead{0.006, 0.12, 0.65, 0.09};
  for (const Event& e : ParseNotes(song.lead)) {
    // An eighth at 150 beats a minute is held for 0.184 s of its 0.2 s, and the 0.09 s release
    // runs on into the next note.
    double secs = e.length * stepSeconds * 0.92;
    Tone(cx, e.step, secs, NoteHz(e.note), 0.22, lead, song.leadSaw > 0.5 ? 1 : 0, song.leadWidth, 0.006, 2600);
    // An echo three sixteenths later, quieter and darker.
    Tone(cx, e.step + 3, secs, NoteHz(e.note), 0.07, lead, 0, 0.5, 0.006, 1200);
  }
  Adsr soft{0.01, 0.15, 0.5, 0.1};
  for (const Event& e : ParseNotes(song.counter))
    Tone(cx, e.step, e.length * stepSeconds * 0.95, NoteHz(e.note), 0.12, soft, 2, 0.5, 0.004, 3000);

  auto chords = Words(song.chords);
  if (int(chords.size()) != song.bars) throw std::runtime_error("one chord a bar is needed");
  Adsr bass{0.004, 0.08, 0.6, 0.04};
  Adsr pluck{0.003, 0.09, 0.2, 0.05};
  for (int b = 0; b < song.bars; ++b) {
    auto notes = ChordNotes(chords[size_t(b)]);
    // A style string shorter than the song leaves the remaining bars without that voice, as does a
    // letter not tested below.
    const char bs = b < int(song.bassStyle.size()) ? song.bassStyle[size_t(b)] : '.';
    const char as = b < int(song.arpStyle.size()) ? song.arpStyle[size_t(b)] : '.';
    const int bar = b * 16;
    if (bs == 'R') {
      static const int oct[8] = {0, 0, 12, 0, 0, 0, 12, 0};
      for (int k = 0; k < 8; ++k)
        Tone(cx, bar + 2 * k, 2 * stepSeconds * 0.8, NoteHz(notes[0] + oct[k]), 0.3, bass, 1, 0.5, 0, 700);
    } else if (bs == 'P') {
      for (int k = 0; k < 16; ++k)
        Tone(cx, bar + k, stepSeconds * 0.7, NoteHz(notes[0] + (k % 4 == 2 ? 12 : 0)), 0.27, bass, 0, 0.4, 0, 650);
    } else if (bs == 'H') {
      for (int k = 0; k < 2; ++k)
        Tone(cx, bar + 8 * k, 8 * stepSeconds * 0.9, NoteHz(notes[0]), 0.3, bass, 1, 0.5, 0, 500);
    }
    if (as == 'A') {
      static const int order[4] = {0, 1, 2, 1};
      for (int k = 0; k < 16; ++k) {
        // Two octaves above the bass; the first note of each group of four goes up a third octave
        // in the second half of the bar. "Am" plays 69 72 76 72, then 81 72 76 72 from k = 8.
        int n = notes[size_t(order[k % 4])] + 24 + (k >= 8 && k % 4 == 0 ? 12 : 0);
        Tone(cx, bar + k, stepSeconds * 0.9, NoteHz(n), 0.07, pluck, 0, 0.25, 0, 2200);
      }
    } else if (as == 'S') {
      for (int n : notes) Tone(cx, bar, 16 * stepSeconds * 0.95, NoteHz(n + 24), 0.05, soft, 2, 0.5, 0.003, 1500);
    }
  }

  Noise noise(0x5eed);
  for (const Event& e : ParseDrums(song.drums)) Drum(cx, e.step, char(e.note), noise);
  return mix.samples();
}

}  // namespace audio
