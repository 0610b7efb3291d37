// The game in a web page: each call hands over to the page's script (web/page-pre.js),
// which may be absent (the harness under node), in which case nothing happens.
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/internal.h"
#include "platform/page.h"
#include "platform/platform.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_files.h"
#include "platform/web/sound_web.h"

namespace {

// The page is being closed: the program ends within the page's call, so it sleeps no more.
bool closing = false;
// The last text handed to the page, which copies it at once.
std::string answer;

// The bodies are JavaScript, which the C++ layout must leave alone.
// clang-format off
EM_JS(void, PageSettingsWritten, (), {
  if (typeof Module['varnelSettingsWritten'] === 'function') Module['varnelSettingsWritten']();
});

EM_JS(void, PageReplayWritten, (), {
  if (typeof Module['varnelReplayWritten'] === 'function') Module['varnelReplayWritten']();
});

EM_JS(int, PageShowMessage, (const char* text, const char* caption), {
  if (typeof Module['varnelMessage'] !== 'function') return 0;
  Module['varnelMessage'](UTF8ToString(text), UTF8ToString(caption));
  return 1;
});

// One timer to the due moment, and the page idles until then. A timer fires a millisecond
// or so late, and once nested at 4 ms at the least: the page shows each picture on an
// animation frame of its own choosing (web/frames.js), so this lateness never reaches the
// screen. It wakes through callUserCallback, which takes the program's end as an end.
// Linked as an asyncify import (cmake/web.cmake).
EM_JS(void, PageSleepUntil, (double atMs), {
  Asyncify.handleSleep(function(wakeUp) {
    runtimeKeepalivePush();
    setTimeout(function() {
      runtimeKeepalivePop();
      callUserCallback(wakeUp);
    }, Math.max(0, Math.ceil(atMs - performance.now())));
  });
});

// The picture in slot `slot`: the page's own script (web/page.js) shows it on an animation
// frame of its choosing and says which slot is free for the next; a page without one (the
// pacing probe's) shows it at once. Each slot is an ImageData over the program's memory,
// made once, and again only when the memory grows (its old buffer is then let go).
EM_JS(int, PageShowPicture, (const uint8_t* slots, int slot, int width, int height, int count), {
  var bytes = width * height * 4;
  var views = Module['varnelPictureViews'];
  if (!views || views.buffer !== HEAPU8.buffer || views.slots !== slots || views.bytes !== bytes) {
    views = Module['varnelPictureViews'] = {buffer: HEAPU8.buffer, slots: slots, bytes: bytes, images: []};
    for (var i = 0; i < count; ++i) {
      views.images.push(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, slots + i * bytes, bytes), width, height));
    }
  }
  if (typeof Module['varnelPicture'] === 'function') return Module['varnelPicture'](slot, views.images, count);
  if (Module['canvas']) Module['canvas'].getContext('2d').putImageData(views.images[slot], 0, 0);
  return slot;
});

// Hands the page back to the browser for a moment (SDL's window update used to do so after
// every picture): a picture drawn in a long stretch of work with no sleep is shown then.
EM_JS(void, PageYield, (), {
  Asyncify.handleSleep(function(wakeUp) {
    runtimeKeepalivePush();
    setTimeout(function() {
      runtimeKeepalivePop();
      callUserCallback(wakeUp);
    }, 0);
  });
});
// clang-format on

// Whether the program slept since the last picture was handed to the page.
bool sleptSincePicture = true;

// A longer sleep wakes after this long to feed the sound.
constexpr double kFeedEveryMs = 50;

}  // namespace

namespace plat::page {

bool InPage() { return true; }
void SettingsWritten() { PageSettingsWritten(); }
void ReplayWritten() { PageReplayWritten(); }
bool ShowMessage(const std::string& text, const std::string& caption) {
  return PageShowMessage(text.c_str(), caption.c_str()) != 0;
}
bool SleepUntil(int64_t monotonicNs) {
  // The monotonic clock here is the page's performance.now(), in nanoseconds.
  const double atMs = static_cast<double>(monotonicNs) / 1e6;
  while (!closing) {
    const double wakeMs = std::min(atMs, emscripten_get_now() + kFeedEveryMs);
    FeedSound(wakeMs);
    PageSleepUntil(wakeMs);
    if (wakeMs >= atMs) break;
  }
  sleptSincePicture = true;
  return true;
}
int32_t ShowPicture(const uint8_t* slots, int32_t slot, int32_t width, int32_t height) {
  const int next = PageShowPicture(slots, slot, width, height, kPictureSlots);
  // Between two pictures a playing game sleeps; a loading one may not, and is let go here.
  if (!sleptSincePicture && !closing) {
    FeedSound(emscripten_get_now());
    PageYield();
  }
  sleptSincePicture = false;
  // The page's answer is checked: any slot but a real one is the same slot again.
  return next >= 0 && next < kPictureSlots ? next : slot;
}

}  // namespace plat::page

// The tab is being closed or reloaded (the page's pagehide): the program ends as on a closed
// window, within this call, writing the settings. The program sleeps meanwhile, and never
// goes on from its sleep: the end comes first, and this call does not return. The page
// calls it through Module.varnelClose (web/page-pre.js), which keeps every other wait of
// the end (a file's fsync, SDL's delays) from handing the page back before it is done.
extern "C" EMSCRIPTEN_KEEPALIVE void VarnelPageClosing() {
  closing = true;
  plat::HandleCloseRequest();
}

// The page's list of kept games and its scores table; each answer stays until the next call.

// The table `Varnel --scores` prints, of the replay folder.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VarnelScoreTable() {
  answer = plat::replay::ScoreTable(plat::replay::BestKeptGames(plat::replay::DefaultFolder()));
  return answer.c_str();
}

// Every replay kept in the replay folder, newest first, a line each: the file's name, the
// score, the ship (A or B), the start (seconds since 1970 in UTC), cleared (yes, no or ?)
// and the length in ms, separated by tabs. A file that cannot be read is left out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VarnelReplayList() {
  std::vector<plat::replay::KeptGame> games;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(plat::replay::DefaultFolder(), ec)) {
    plat::replay::KeptGame game;
    if (entry.path().extension() == ".replay" && plat::replay::ReadKeptGame(entry.path(), game).empty())
      games.push_back(game);
  }
  std::sort(games.begin(), games.end(), [](const auto& a, const auto& b) {
    return a.date != b.date ? a.date > b.date : a.file.filename() > b.file.filename();
  });
  answer.clear();
  for (const plat::replay::KeptGame& g : games) {
    const char* cleared = g.cleared == plat::replay::Cleared::Yes  ? "yes"
                          : g.cleared == plat::replay::Cleared::No ? "no"
                                                                   : "?";
    answer += g.file.filename().string() + "\t" + std::to_string(g.score) + "\t" + (g.ship == 0 ? "A" : "B") + "\t" +
              std::to_string(g.date) + "\t" + cleared + "\t" + std::to_string(g.lengthMs) + "\n";
  }
  return answer.c_str();
}

// Whether the file the page put at /tmp/checked.replay (a replay from outside: a link's, or
// one chosen or dropped) is one the program would play, by the program's own whole check:
// "" when it is, else the program's reason.
extern "C" EMSCRIPTEN_KEEPALIVE const char* VarnelCheckReplay() {
  std::vector<uint8_t> bytes;
  plat::replay::Replay replay;
  answer = plat::replay::ReadReplayFile("/tmp/checked.replay", bytes);
  if (answer.empty()) answer = plat::replay::CheckReplay(bytes.data(), bytes.size(), replay);
  return answer.c_str();
}

// The largest replay file any reader takes: the page checks a file's size against it before
// reading the file. It needs nothing of the program's start, so the page may ask before main.
extern "C" EMSCRIPTEN_KEEPALIVE double VarnelReplayCap() { return plat::replay::kMaxReplayFileBytes; }

// The "Life" the player's games start with, as stored in the settings (the board's page
// shows its table beside the default one): the stored text where it is a whole number of
// the game's range, as the game writes it; -1 when there is none, or it is anything else.
extern "C" EMSCRIPTEN_KEEPALIVE int VarnelLifeSetting() {
  // The settings' application and section, as the game names them.
  const std::optional<std::string> text = plat::GetSetting("Orvindel", "Varnel", "Life");
  if (!text || text->size() != 1 || (*text)[0] < '0' || (*text)[0] > '9') return -1;
  return (*text)[0] - '0';
}
