// A random user session: from a seed, one action at each idle turn of the program's message loops,
// chosen from what the active window offers (the panel, a dialog, a message box, an open menu),
// with the fields' invariants checked between actions. On a fault it prints the seed, the number
// of actions and the last ones, so that `--seed S --actions N` replays the session up to there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace monkey {

struct SessionOptions {
    uint64_t seed = 0;
    long actions = 2000;        // actions before the session closes the program
    int timeoutSeconds = 60;    // longest time without an idle turn before the run is a hang
    size_t maxText = 10000;     // the longest text typed or pasted
    size_t maxTyped = 2000;     // the longest text typed key by key
    size_t fieldLimit = 70000;  // a field holding more characters is cleared before acting on
    uint64_t exitOneIn = 3000;  // chance of closing the program in the middle, one in this many
    bool nul = true;            // pasted texts may hold a NUL byte
    bool checks = true;         // the fields' invariants after every action
    bool oneModal = true;       // at most one dialog or message box is open at any time
    bool verbose = false;       // print every action as it is taken
};

// Runs the program linked into this executable under the session. Returns 0 when the session found
// nothing wrong; on a fault it reports and ends the process with exit code 1.
int runSession(const SessionOptions &options, int argc, char **argv);

}  // namespace monkey
