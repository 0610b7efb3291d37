// varnel-board: the verified score board's program; its subcommands are in cli.cpp.
#include "board/cli.h"

int main(int argc, char** argv) { return board::RunCli(argc, argv); }
