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
// clang-format on

}  // namespace

namespace plat::page {

bool InPage() { return true; }
void SettingsWritten() { PageSettingsWritten(); }
bool ShowMessage(const std::string& text, const std::string& caption) {
  return PageShowMessage(text.c_str(), caption.c_str()) != 0;
}

}  // namespace plat::page
