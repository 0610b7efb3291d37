// The game's sound in a web page. The program mixes it on the page's one thread as it goes
// to sleep: enough to play until a little past its wake, in chunks that the page's audio
// plays one after another, each from its own sample frame. Between two wakes the browser
// plays the queue by itself and no script runs for the sound (a script node would wake the
// page for every buffer besides the game's own wakes).
#include <emscripten.h>

#include <array>
#include <cstdint>

#include "platform/page.h"
#include "platform/sound/mixer.h"
#include "platform/web/sound_web.h"

namespace {

// A chunk: 21 ms at 48 kHz, one buffer of the page's audio.
constexpr int32_t kChunkFrames = 1024;
// The most mixed at one wake, which a long stretch without sleep may need: 1/3 s at 48 kHz.
constexpr int32_t kMostChunks = 16;
// How far past the wake the queue reaches: the timer's lateness and a slow frame fit in it.
// A sound the game starts is heard that much later, about what a script node's two
// buffers of 1024 frames held back before.
constexpr double kLeadMs = 40;

plat::Mixer* mixer = nullptr;
std::array<int16_t, kChunkFrames * 2 * kMostChunks> mixed{};  // the chunks, stereo interleaved

// The bodies are JavaScript, which the C++ layout must leave alone.
// clang-format off

// Makes the page's audio (page.js mutes it, resumes it on a gesture and shows its notice)
// and answers its rate, or 0 where the browser has none.
EM_JS(int, PageSoundOpen, (int chunkFrames), {
  if (typeof window === 'undefined') return 0;
  var Context = window['AudioContext'] || window['webkitAudioContext'];
  if (!Context) return 0;
  var context;
  try {
    context = new Context({latencyHint: 'interactive'});
  } catch (e) {
    return 0;
  }
  // next: the context's sample frame where the next chunk starts; buffers: the chunks' own,
  // reused in turn; chunks and restarts (the queue ran dry) are the tests' figures, and
  // loudest() gives them the loudest sample of the chunks still in the buffers, in 16-bit
  // units (worked out only when asked, not as the sound is queued).
  Module['varnelSound'] = {context: context, rate: Math.round(context.sampleRate), next: 0, buffers: [], turn: 0,
                           left: new Float32Array(chunkFrames), right: new Float32Array(chunkFrames),
                           chunks: 0, restarts: 0,
                           loudest: function() {
                             var most = 0;
                             this.buffers.forEach(function(b) {
                               for (var c = 0; c < b.numberOfChannels; ++c) {
                                 b.getChannelData(c).forEach(function(v) { most = Math.max(most, Math.abs(v)); });
                               }
                             });
                             return Math.round(most * 32768);
                           }};
  return Math.round(context.sampleRate);
});

// How many chunks the queue needs to reach untilMs, at most `most`.
EM_JS(int, PageSoundWanted, (double untilMs, int chunkFrames, int most), {
  var s = Module['varnelSound'];
  if (!s || s.context.state !== 'running') return 0;
  var now = Math.ceil(s.context.currentTime * s.rate);
  if (s.next <= now) {
    // Ran dry (or not begun): the queue starts again just ahead, past the frame being played.
    if (s.chunks > 0) s.restarts += 1;
    s.next = now + Math.round(s.rate / 100);
  }
  var until = now + Math.round(s.rate * Math.max(0, untilMs - performance.now()) / 1000);
  return Math.max(0, Math.min(most, Math.ceil((until - s.next) / chunkFrames)));
});

// Queues `count` chunks of signed 16-bit stereo frames from `samples`.
EM_JS(void, PageSoundQueue, (const int16_t* samples, int chunkFrames, int count), {
  var s = Module['varnelSound'];
  var context = s.context, left = s.left, right = s.right;
  var at = samples >> 1;
  for (var k = 0; k < count; ++k) {
    for (var i = 0; i < chunkFrames; ++i, at += 2) {
      left[i] = HEAP16[at] / 32768;
      right[i] = HEAP16[at + 1] / 32768;
    }
    // 32 buffers in turn: one is written again long after its chunk has played.
    var buffer = s.buffers[s.turn];
    if (!buffer) buffer = s.buffers[s.turn] = context.createBuffer(2, chunkFrames, s.rate);
    s.turn = (s.turn + 1) % 32;
    buffer.copyToChannel(left, 0);
    buffer.copyToChannel(right, 1);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(s.next / s.rate);
    s.next += chunkFrames;
    s.chunks += 1;
  }
});
// clang-format on

}  // namespace

namespace plat::page {

bool StartSound(Mixer& m) {
  const int rate = PageSoundOpen(kChunkFrames);
  if (rate <= 0) return false;
  m.SetOutputFormat(rate, 2);
  mixer = &m;
  return true;
}

void FeedSound(double untilMs) {
  if (mixer == nullptr) return;
  const int32_t count = PageSoundWanted(untilMs + kLeadMs, kChunkFrames, kMostChunks);
  if (count <= 0) return;
  mixer->Mix(reinterpret_cast<uint8_t*>(mixed.data()), static_cast<int>(count * kChunkFrames * 2 * sizeof(int16_t)));
  PageSoundQueue(mixed.data(), kChunkFrames, count);
}

}  // namespace plat::page
