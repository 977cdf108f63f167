// The process entry point: the C runtime's start-up, which calls the program's WinMain.
#include "../src/entry.h"

int main(int argc, char **argv) { return w32::runProgram(argc, argv); }
