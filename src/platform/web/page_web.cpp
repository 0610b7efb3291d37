// The game in a web page: each call hands over to the page's script (web/page-pre.js),
// which may be absent (the harness under node), in which case nothing happens.
#include <emscripten.h>

#include "platform/internal.h"
#include "platform/page.h"

namespace {

// The page is being closed: the program ends within the page's call, so it sleeps no more.
bool closing = false;

// The bodies are JavaScript, which the C++ layout must leave alone.
// clang-format off
EM_JS(void, PageSettingsWritten, (), {
  if (typeof Module['varnelSettingsWritten'] === 'function') Module['varnelSettingsWritten']();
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
// clang-format on

}  // namespace

namespace plat::page {

bool InPage() { return true; }
void SettingsWritten() { PageSettingsWritten(); }
bool ShowMessage(const std::string& text, const std::string& caption) {
  return PageShowMessage(text.c_str(), caption.c_str()) != 0;
}
bool SleepUntil(int64_t monotonicNs) {
  // The monotonic clock here is the page's performance.now(), in nanoseconds.
  if (!closing) PageSleepUntil(static_cast<double>(monotonicNs) / 1e6);
  return true;
}

}  // namespace plat::page

// The tab is being closed or reloaded (the page's pagehide): the program ends as on a closed
// window, within this call, writing the settings. The program sleeps meanwhile, and never
// goes on from its sleep: the end comes first.
extern "C" EMSCRIPTEN_KEEPALIVE void VarnelPageClosing() {
  closing = true;
  plat::HandleCloseRequest();
}
