// The process entry point's one call into the layer (entry.cpp).
#pragma once

namespace w32 {

// Starts the layer and calls WinMain; returns its result.
int runProgram(int argc, char **argv);

}  // namespace w32
