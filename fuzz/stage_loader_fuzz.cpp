// The enciphered-script loader on raw file bytes. The first byte picks the stage or
// the boss script; the rest is the file as it lies on disk. Whatever the bytes, the
// row after the last record stays 0 (it ends the script) and the loader does not crash.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "stage/stage_state.h"
#include "stagedata/stage_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSilentBackend();
  if (size == 0) return 0;
  const auto file = fuzz::Scratch() / ((data[0] & 1) ? "1.bsd" : "1.std");
  fuzz::WriteFile(file, data + 1, size - 1);
  LoadStageScript(file.string());
  for (int32_t value : stage.stageTable[kStageRows - 1])
    if (value != 0) fuzz::Fail("the end row of stageTable holds a value");
  if (stage.stageFrame != 0) fuzz::Fail("stageFrame is not 0 after a load");
  return 0;
}
