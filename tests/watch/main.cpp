// The game with the level watch: the same start as the shipped program, the watch registered
// with level play and the game loop before it.
#include "app/programmain.h"
#include "tests/watch/levelwatch.h"

int main(int argc, char** argv) {
  linkLevelWatch();
  runProgram(argc, argv);
}
