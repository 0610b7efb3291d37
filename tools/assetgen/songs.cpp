// The two pieces of music, as scores. The stage theme is bright and driving in
// A minor; the boss theme is faster and darker, in D minor with a raised
// seventh. Each is an exact number of bars and loops from its end to its start.
#include <string>

#include "score.h"

namespace audio {

namespace {

// Each copy gets its own closing bar line, so the result joins to other parts with a plain +.
std::string Repeat(const std::string& bar, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += bar + " |";
  return s;
}

}  // namespace

// The plan is an intro of 4 bars and sections a, b, a of 8. Melody, counter voice, drums, chords
// and both style strings follow it separately, so a bar added to one must be added to the others
// and to bars.
Song StageSong() {
  // 28 bars at 150 beats a minute: 44.8 seconds.
  const std::string intro = Repeat(". . . .", 4);
  // Eight tokens a bar, so each is an eighth. The '|' closing each line keeps the joined literals
  // and sections from merging two bars into one.
  const std::string a =
      "E5 - A4 - C5 - E5 D5 | C5 - A4 - F5 - E5 D5 | E5 - G4 - C5 - D5 E5 | D5 - - - B4 - G4 - |"
      "E5 - A4 - C5 - E5 G5 | A5 - G5 F5 E5 - C5 - | D5 - B4 - G4 - B4 D5 | E5 - - - G#4 - B4 - |";
  const std::string b =
      "A5 - - G5 F5 - E5 - | D5 - - E5 F5 - G5 - | E5 - - D5 B4 - G4 - | A4 - C5 E5 A5 - - - |"
      "F5 - E5 D5 A4 - D5 F5 | G5 - F5 E5 D5 - B4 - | C5 - E5 G5 C6 - B5 A5 | G#5 - - - E5 - - - |";
  // Each note fills its bar: four quarters, three of them holds. It belongs to the chord of that
  // bar, such as G4 over C in the third, so a changed chord may need a new note here.
  const std::string counterA =
      "C5 - - - | A4 - - - | G4 - - - | B4 - - - | C5 - - - | C5 - - - | B4 - - - | B4 - - - |";
  const std::string counterB =
      "C5 - - - | B4 - - - | B4 - - - | C5 - - - | A4 - - - | B4 - - - | G4 - - - | B4 - - - |";

  const std::string beat = "kh . h . sh . h . kh . h k sh . h . |";
  const std::string beatCrash = "kc . h . sh . h . kh . h k sh . h . |";
  const std::string fill = "kh . h . sh . h . s . s s s s s s |";
  const std::string introBeat = "kh . h . h . h . kh . h . h . o . |";
  std::string drums =
      "kc . h . h . h . kh . h . h . o . |" + introBeat + introBeat + "kh . h . sh . h . s . s . s s s s |";
  // A crash bar, six beats and a fill make 8 bars; three sections and the four intro bars give 28.
  for (int section = 0; section < 3; ++section) {
    drums += beatCrash;
    for (int i = 0; i < 6; ++i) drums += beat;
    drums += fill;
  }

  Song s;
  s.bpm = 150;
  s.bars = 28;
  // The space closing each line matters: without one, "E" and "Am" would fuse into a single word,
  // and Render would count 27 chords and throw.
  s.chords =
      "Am F G E "
      "Am F C G Am F G E "
      "F G Em Am Dm G C E "
      "Am F C G Am F G E";
  s.lead = intro + a + b + a;
  s.counter = Repeat(".", 4) + counterA + counterB + counterA;
  s.drums = drums;
  s.bassStyle =
      "HHRR"
      "RRRRRRRR"
      "RRRRRRRR"
      "RRRRRRRR";
  s.arpStyle =
      "AAAA"
      "........"
      "AAAAAAAA"
      "SSSSSSSS";
  s.leadWidth = 0.25;
  s.leadSaw = 0;
  return s;
}

// Intro, a, b, a and bridge take 4 + 8 + 8 + 8 + 4 bars, and every part and style string must keep
// to that.
Song BossSong() {
  // 32 bars at 168 beats a minute: about 45.7 seconds.
  const std::string intro = Repeat(".", 4);
  const std::string a =
      "D5 - F5 - A5 - G5 F5 | F5 - D5 - Bb4 - D5 F5 | E5 - G5 - C6 - Bb5 A5 | A5 - - - C#5 - E5 - |"
      "D5 - F5 - A5 - D6 - | C6 Bb5 A5 G5 F5 - D5 - | G5 - Bb5 - D6 - C6 Bb5 | A5 - G5 - F5 - E5 C#5 |";
  const std::string b =
      "G5 - - - D5 - G5 A5 | A5 - F5 - D5 - - - | Bb5 - A5 G5 F5 - D5 F5 | E5 - - - A4 - C#5 E5 |"
      "G5 - Bb5 - D6 - Bb5 G5 | A5 - F5 - D5 - F5 A5 | G5 - Eb5 - Bb4 - Eb5 G5 | A5 - - - - - - - |";
  // Sixteen tokens a bar, so the runs go twice as fast as in a and b. The last note, C#5 over an A
  // chord, leads back to the D minor of the first bar.
  const std::string bridge =
      "D5 E5 F5 G5 A5 G5 F5 E5 D5 E5 F5 A5 D6 - - - | C6 Bb5 A5 G5 A5 G5 F5 E5 F5 E5 D5 C5 D5 - - - |"
      "Bb4 C5 D5 E5 F5 E5 D5 C5 Bb4 D5 F5 A5 Bb5 - - - | A5 - - - G5 - - - F5 - - - E5 - C#5 - |";
  const std::string counter =
      "A4 - - - | Bb4 - - - | C5 - - - | C#5 - - - | A4 - - - | A4 - - - | Bb4 - - - | C#5 - - - |";

  const std::string four = "kh h h h ksh h h h kh h h h ksh h h h |";
  const std::string fourCrash = "kc h h h ksh h h h kh h h h ksh h h h |";
  const std::string fill = "kh h h h ksh h h h ks . s s ks s s s |";
  std::string drums =
      "kc . . . k . . . kc . . . k . . . |"
      "k . . . k . . . k . . . k . s s |" +
      four + fill;
  for (int section = 0; section < 3; ++section) {
    drums += fourCrash;
    for (int i = 0; i < 6; ++i) drums += four;
    drums += fill;
  }
  // Four bars for the bridge: 4 + 3 * 8 + 4 = 32.
  drums += fourCrash + four + four + fill;

  Song s;
  s.bpm = 168;
  s.bars = 32;
  s.chords =
      "Dm Dm Bb A "
      "Dm Bb C A Dm Bb Gm A "
      "Gm Dm Bb A Gm Dm Eb A "
      "Dm Bb C A Dm Bb Gm A "
      "Dm C Bb A";
  s.lead = intro + a + b + a + bridge;
  // The second voice rests in the intro, in b and in the bridge.
  s.counter = intro + counter + Repeat(".", 8) + counter + Repeat(".", 4);
  s.drums = drums;
  s.bassStyle =
      "PPPP"
      "PPPPPPPP"
      "PPPPPPPP"
      "PPPPPPPP"
      "PPPP";
  s.arpStyle =
      "SSSS"
      "........"
      "AAAAAAAA"
      "........"
      "AAAA";
  s.leadWidth = 0.5;
  s.leadSaw = 1;
  return s;
}

}  // namespace audio
