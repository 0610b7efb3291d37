// The game in a web page: each call hands over to the page's script (web/page-pre.js),
// which may be absent (the harness under node), in which case nothing happens.
#include <emscripten.h>

#include "platform/page.h"

namespace {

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

// The browser's timers fire a millisecond or more late, and at 4 ms at the least once they
// are nested: a sleep long enough for a timer of its own takes one to 1.5 ms before its end
// and passes the rest on the page's message loop, which has no such step; a shorter one
// (a poll between two reads) takes one timer, as it would in any page. It wakes from the
// browser's timer or message through callUserCallback, which takes the program's end as
// an end. Linked as an asyncify import (cmake/web.cmake).
EM_JS(void, PageSleepUntil, (double atMs), {
  Asyncify.handleSleep(function(wakeUp) {
    runtimeKeepalivePush();
    var done = function() {
      runtimeKeepalivePop();
      callUserCallback(wakeUp);
    };
    var left = atMs - performance.now();
    if (left < 2) {
      setTimeout(done, Math.max(0, Math.ceil(left)));
      return;
    }
    if (!Module['varnelTick']) {
      var channel = new MessageChannel();
      Module['varnelTick'] = {port: channel.port2, next: null};
      channel.port1.onmessage = function() {
        var next = Module['varnelTick'].next;
        Module['varnelTick'].next = null;
        if (next) next();
      };
    }
    var tail = function() {
      if (performance.now() >= atMs) {
        done();
        return;
      }
      Module['varnelTick'].next = tail;
      Module['varnelTick'].port.postMessage(0);
    };
    setTimeout(tail, Math.floor(left - 1.5));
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
  PageSleepUntil(static_cast<double>(monotonicNs) / 1e6);
  return true;
}

}  // namespace plat::page
