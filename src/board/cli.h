// The program's subcommands: serve, submit, list, remove. Each has --help; a wrong
// argument ends with exit 2 and a sentence.
#pragma once

namespace board {

int RunCli(int argc, char** argv);

}  // namespace board
