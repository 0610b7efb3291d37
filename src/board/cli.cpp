// The subcommands (being built).
#include "board/cli.h"

#include <cstdio>

namespace board {

int RunCli(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "usage: varnel-board serve|submit|list|remove ...\n");
  return 2;
}

}  // namespace board
