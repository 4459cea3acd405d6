// The process entry: the game as it ships.
#include "app/programmain.h"

int main(int argc, char** argv) { runProgram(argc, argv); }
