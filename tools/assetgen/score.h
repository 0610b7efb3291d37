// Scores as text, and the sequencer that plays them into a looping mix.
//
// A part is bars separated by '|'. A bar holds n tokens that share its sixteen
// steps evenly (16 tokens: sixteenths, 8: eighths, 4: quarters). A token is a
// note ("A4", "C#5", "Bb3"), "." for rest, or "-" to hold the previous note on.
// Drum tokens are letters: k kick, s snare, h closed hat, o open hat, c crash,
// several in one token sound together; "." is silence.
// Chords are names ("Am", "F", "C#m", "Bb"), one a bar, for bass and arpeggio.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

namespace audio {

struct Song {
  double bpm;
  int bars;
  std::string chords;   // one chord a bar, separated by spaces
  std::string lead;     // melody
  std::string counter;  // second voice (may be empty)
  std::string drums;
  std::string bassStyle;  // per bar: "R" roots in eighths, "P" pumping sixteenths, "H" half notes; '.' none
  std::string arpStyle;   // per bar: "A" arpeggio in sixteenths, "S" sustained chord, '.' none
  // Instrument colour: lead pulse width, lead brightness (0 pulse .. 1 saw).
  double leadWidth, leadSaw;
};

// Renders the whole song into a looping mix of exactly its length in samples.
std::vector<double> Render(const Song& song);

// The two pieces.
Song StageSong();
Song BossSong();

}  // namespace audio
