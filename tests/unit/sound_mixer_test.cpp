// The voices' rules, run on the mixer without a device: positions, stops,
// restarts, loops, and the saturating sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/mixer.h"

namespace {

using plat::SoundMixer;

// One step of a sequence on a 100-frame voice at the mixer's own 11025 Hz.
struct Op {
  enum Kind { Play, Stop, SetPos, Advance, Restart } kind;
  // Stop and Restart ignore it.
  int32_t arg = 0;  // Play: flags; SetPos: frame; Advance: 11025 Hz samples
};

// The operations run in order on a new voice; the other fields are the state expected after the
// last one. The loop flag is checked apart from playing because it outlives a stop.
struct SequenceCase {
  const char* name;
  std::vector<Op> ops;
  bool playing;
  int32_t position;
  bool looping;
};

void Apply(SoundMixer& m, int32_t v, const Op& op) {
  switch (op.kind) {
    // Only the lowest bit of the flags asks for a loop.
    case Op::Play: m.PlayVoice(v, (op.arg & 1) != 0); break;
    case Op::Stop: m.StopVoice(v); break;
    case Op::SetPos: m.SetVoicePosition(v, op.arg); break;
    case Op::Advance: m.AdvanceSourceSamples(op.arg); break;
    case Op::Restart:  // the game's restart idiom
      m.StopVoice(v);
      // Stopping keeps the position and playing resumes from it, so without this step the sound
      // would go on from where it was cut.
      m.SetVoicePosition(v, 0);
      m.PlayVoice(v, false);
      break;
  }
}

// Worked by hand for 100 frames. A loop advanced by 150 stands at 50; made a one-shot and advanced
// by 60 it passes the end at 100, stops and rewinds to 0. After an advance of 120 a one-shot has
// ended and the surplus 20 is lost, so a restart and 99 more leave it at 99, one frame before its
// end.
const std::vector<SequenceCase> sequences = {
    {"once plays to its end, stops and rewinds", {{Op::Play, 0}, {Op::Advance, 100}}, false, 0, false},
    {"once part way is still playing", {{Op::Play, 0}, {Op::Advance, 40}}, true, 40, false},
    {"stop keeps the position", {{Op::Play, 0}, {Op::Advance, 40}, {Op::Stop}, {Op::Advance, 30}}, false, 40, false},
    {"stop then play resumes there",
     {{Op::Play, 0}, {Op::Advance, 40}, {Op::Stop}, {Op::Play, 0}, {Op::Advance, 30}},
     true,
     70,
     false},
    {"play on a playing buffer continues",
     {{Op::Play, 0}, {Op::Advance, 40}, {Op::Play, 0}, {Op::Advance, 10}},
     true,
     50,
     false},
    {"play on a playing buffer changes only the loop flag",
     {{Op::Play, 0}, {Op::Advance, 40}, {Op::Play, 1}, {Op::Advance, 70}},
     true,
     10,
     true},
    {"a loop turned into a one-shot ends at its end",
     {{Op::Play, 1}, {Op::Advance, 150}, {Op::Play, 0}, {Op::Advance, 60}},
     false,
     0,
     false},
    {"restart cuts and starts again",
     {{Op::Play, 0}, {Op::Advance, 60}, {Op::Restart}, {Op::Advance, 10}},
     true,
     10,
     false},
    {"restart after the end plays again",
     {{Op::Play, 0}, {Op::Advance, 120}, {Op::Restart}, {Op::Advance, 99}},
     true,
     99,
     false},
    {"a loop keeps going", {{Op::SetPos, 0}, {Op::Play, 1}, {Op::Advance, 1050}}, true, 50, true},
    {"a stopped loop keeps its place", {{Op::Play, 1}, {Op::Advance, 150}, {Op::Stop}}, false, 50, true},
    {"rewind while playing", {{Op::Play, 0}, {Op::Advance, 20}, {Op::SetPos, 0}, {Op::Advance, 5}}, true, 5, false},
    {"position set while stopped is where play starts",
     {{Op::SetPos, 30}, {Op::Play, 0}, {Op::Advance, 10}},
     true,
     40,
     false},
    {"a stopped buffer does not move", {{Op::SetPos, 30}, {Op::Advance, 500}}, false, 30, false},
    {"music rewound and looped after a stop",
     {{Op::Play, 1}, {Op::Advance, 70}, {Op::Stop}, {Op::SetPos, 0}, {Op::Play, 1}, {Op::Advance, 130}},
     true,
     30,
     true},
};

TEST(SoundVoices, OperationSequences) {
  for (const SequenceCase& c : sequences) {
    SoundMixer m;
    // Silence will do: these cases look at positions and flags, not at output.
    std::vector<int16_t> samples(100, 0);
    const int32_t v = m.AddVoice(samples.data(), 100);
    // A full table gives -1, which is no voice to run the operations on.
    ASSERT_GE(v, 0);
    for (const Op& op : c.ops) Apply(m, v, op);
    EXPECT_EQ(m.IsPlaying(v), c.playing) << c.name;
    EXPECT_EQ(m.Position(v), c.position) << c.name;
    EXPECT_EQ(m.IsLooping(v), c.looping) << c.name;
  }
}

TEST(SoundVoices, EveryVoiceKeepsItsOwnPosition) {
  SoundMixer m;
  std::vector<int16_t> samples(100, 0);
  const int32_t a = m.AddVoice(samples.data(), 100);
  // Both voices read the same samples, so the position has to belong to the voice and not to the
  // data.
  const int32_t b = m.AddVoice(samples.data(), 100);
  m.PlayVoice(a, false);
  m.AdvanceSourceSamples(30);
  m.PlayVoice(b, false);
  m.AdvanceSourceSamples(30);
  m.StopVoice(a);
  m.AdvanceSourceSamples(50);
  // The first voice ran for 30 + 30 and then stopped; the second started 30 later and ran for 30 +
  // 50.
  EXPECT_EQ(m.Position(a), 60);
  EXPECT_FALSE(m.IsPlaying(a));
  EXPECT_EQ(m.Position(b), 80);
  EXPECT_TRUE(m.IsPlaying(b));
}

// Virtual time in pieces must land where it does in one go, at any output rate.
TEST(SoundVoices, AdvanceCarriesPartFramesAcrossCalls) {
  struct RateCase {
    int32_t freq;
    int32_t frames;  // a 1 s voice at that rate
  };
  for (RateCase rc : {RateCase{11025, 11025}, RateCase{22050, 22050}, RateCase{44100, 44100}, RateCase{48000, 48000}}) {
    SoundMixer m;
    m.SetOutputFormat(rc.freq, 2);
    std::vector<int16_t> samples(static_cast<size_t>(rc.frames) * 2 + 2, 0);
    // One frame longer than the second that is played. With exactly rc.frames the voice would end
    // on the last step and rewind to 0, and the position could not be compared.
    const int32_t v = m.AddVoice(samples.data(), rc.frames + 1);
    m.PlayVoice(v, false);
    // The harness's steps: 11 or 12 samples per virtual millisecond, 1000 of them.
    int32_t given = 0;
    for (int ms = 1; ms <= 1000; ++ms) {
      // Rounded down from the running total, so no error builds up: 11 after 1 ms, 441 after 40
      // ms, exactly 11025 after 1000 ms. At 48000 Hz a step of 11 samples is about 47.9 frames; a
      // mixer that dropped the fraction on each call would fall behind.
      const int32_t due = ms * 11025 / 1000;
      m.AdvanceSourceSamples(due - given);
      given = due;
    }
    EXPECT_EQ(m.Position(v), rc.frames) << rc.freq;
    // One source sample is at least one frame at each of these rates, enough to pass the one frame
    // left.
    m.AdvanceSourceSamples(1);
    EXPECT_FALSE(m.IsPlaying(v)) << rc.freq;
  }
}

std::vector<int16_t> MixFrames(SoundMixer& m, int32_t frames) {
  // Filled with 77 so that silence has to be written by Mix and cannot be left over from the
  // buffer.
  std::vector<int16_t> out(static_cast<size_t>(frames) * m.Format().channels, 77);
  m.Mix(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(int16_t)));
  return out;
}

TEST(SoundMix, OutputFollowsThePositionAndEndsInSilence) {
  SoundMixer m;
  std::vector<int16_t> ramp(10);
  for (int i = 0; i < 10; ++i) ramp[i] = static_cast<int16_t>(100 * (i + 1));
  const int32_t v = m.AddVoice(ramp.data(), 10);
  // Frame 4 holds 500. Six frames remain, so the last two of the eight mixed are silence, and the
  // voice ends and rewinds inside the call.
  m.SetVoicePosition(v, 4);
  m.PlayVoice(v, false);
  const std::vector<int16_t> out = MixFrames(m, 8);
  EXPECT_EQ(out, (std::vector<int16_t>{500, 600, 700, 800, 900, 1000, 0, 0}));
  EXPECT_FALSE(m.IsPlaying(v));
  EXPECT_EQ(m.Position(v), 0);
  EXPECT_EQ(MixFrames(m, 3), (std::vector<int16_t>{0, 0, 0}));
}

TEST(SoundMix, LoopWrapsInsideOneCallbackAndAcrossChunks) {
  SoundMixer m;
  m.SetOutputFormat(44100, 2);
  // Left is positive and right negative, so swapped or shifted channels would show.
  std::vector<int16_t> pair = {1, -1, 2, -2, 3, -3};  // three stereo frames
  // The length counts frames, not values: six values are three stereo frames.
  const int32_t v = m.AddVoice(pair.data(), 3);
  m.PlayVoice(v, true);
  const int32_t frames = 5000;  // more than one chunk of the summing buffer
  const std::vector<int16_t> out = MixFrames(m, frames);
  // Gathered into one flag, so a fault gives one failure and not thousands.
  bool all = true;
  for (int32_t f = 0; f < frames; ++f) {
    const int16_t want = static_cast<int16_t>(f % 3 + 1);
    all = all && out[2 * f] == want && out[2 * f + 1] == -want;
  }
  EXPECT_TRUE(all);
  EXPECT_TRUE(m.IsPlaying(v));
  // 5000 is 1666 rounds of 3 and 2 over, so the voice stands at frame 2.
  EXPECT_EQ(m.Position(v), frames % 3);
}

TEST(SoundMix, SteppedVoicesDrawStraightLinesToTheDevice) {
  struct Case {
    const char* name;
    int32_t step, channels;
    bool looping;
    // Both count device frames, not stored samples: with a step of 2, frame 3 is half way from the
    // second sample to the third.
    int32_t startFrame, mixFrames;
  };
  // Three stored samples; the line from the last runs down to 0 (silence after the end).
  const std::vector<int16_t> stored = {1000, -1001, 32767};
  const Case cases[] = {
      {"four frames a sample, stereo, to the end", 4, 2, false, 0, 16},
      {"twice, mono, from the middle of a step", 2, 1, false, 3, 6},
      {"a loop wraps to the first sample again", 4, 2, true, 0, 30},
      {"a step of three", 3, 1, false, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMixer m;
    m.SetOutputFormat(11025 * c.step, c.channels);
    // The voice's length is given in device frames, after stepping up: 3 samples at a step of 4
    // are 12 frames.
    const int32_t frames = 3 * c.step;
    const int32_t v = m.AddVoice(stored.data(), frames, c.step);
    m.SetVoicePosition(v, c.startFrame);
    m.PlayVoice(v, c.looping);
    const std::vector<int16_t> out = MixFrames(m, c.mixFrames);
    for (int32_t f = 0; f < c.mixFrames; ++f) {
      const int32_t p = c.startFrame + f;
      double want = 0;  // past the end of a one-shot: silence
      if (c.looping || p < frames) {
        const int32_t q = p % frames, j = q / c.step, k = q % c.step;
        // The last sample runs down to 0 in a loop as well, and the jump to the first sample comes
        // after that. At a step of 4, the frame after 32767 is 24575.
        const double a = stored[j], b = j + 1 < 3 ? stored[j + 1] : 0;
        // Rounds to the nearest value, with halves going up even below zero: half way from 1000 to
        // -1001 is -0.5, which gives 0 and not -1.
        want = std::floor(a + (b - a) * k / c.step + 0.5);
      }
      // The stored samples are mono; the same value is expected on each channel.
      for (int32_t ch = 0; ch < c.channels; ++ch)
        EXPECT_EQ(out[static_cast<size_t>(f) * c.channels + ch], want) << "frame " << f << " channel " << ch;
    }
  }
}

TEST(SoundMix, VoicesSumAndSaturate) {
  struct SumCase {
    const char* name;
    int voices;
    int16_t value;
    // The sum has to be held in more than 16 bits and clipped at the end: 2 x 20000 is 40000,
    // which would wrap to -25536.
    int16_t want;
  };
  const SumCase cases[] = {
      {"21 item sounds together", 21, 1000, 21000},
      {"two loud sounds clip high", 2, 20000, 32767},
      {"two loud sounds clip low", 2, -20000, -32768},
      {"21 full-scale sounds clip, not wrap", 21, 32767, 32767},
      {"one sound alone", 1, -1234, -1234},
  };
  for (const SumCase& c : cases) {
    SoundMixer m;
    std::vector<std::vector<int16_t>> data(static_cast<size_t>(c.voices), std::vector<int16_t>(50, c.value));
    for (auto& d : data) m.PlayVoice(m.AddVoice(d.data(), 50), false);
    const std::vector<int16_t> out = MixFrames(m, 50);
    EXPECT_EQ(out.front(), c.want) << c.name;
    // The voices are exactly as long as the mix, so this is their last frame: the sum holds to the
    // end.
    EXPECT_EQ(out.back(), c.want) << c.name;
  }
}

TEST(SoundVoices, TableFullAndReleasedVoices) {
  SoundMixer m;
  std::vector<int16_t> s(4, 0);
  for (int i = 0; i < SoundMixer::maxVoices; ++i) ASSERT_GE(m.AddVoice(s.data(), 4), 0);
  EXPECT_EQ(m.AddVoice(s.data(), 4), -1);
  // Left playing and looping when it is released, so that state carried over to the next user of
  // the slot would show.
  m.PlayVoice(7, true);
  m.ReleaseVoice(7);
  EXPECT_EQ(m.VoicesInUse(), SoundMixer::maxVoices - 1);
  const int32_t again = m.AddVoice(s.data(), 4);
  // Slot 7 is the only free one, so it has to be the one handed out.
  EXPECT_EQ(again, 7);
  EXPECT_FALSE(m.IsPlaying(again));  // a reused voice starts stopped at 0
  EXPECT_EQ(m.Position(again), 0);
}

}  // namespace
