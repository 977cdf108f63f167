// The scenario runner: arranges the set-up, starts the program in this process and carries out one
// step each time a message loop of the program waits for input, then judges how the program ended.
#pragma once

#include "scenario.h"

#include <string>

namespace automation {

struct RunOptions {
    int timeoutSeconds = 120;  // longest time without a step finishing before the run fails
};

// Runs `scenario` (read from `fileName`, which reports name) against the program linked into this
// executable. Returns 0 when every step held; on the first failure it prints where and why and
// ends the process with exit code 1 at once, whatever the program is doing.
int runScenario(const std::string &fileName, const scenario::Scenario &scenario, int argc,
                char **argv, const RunOptions &options);

}  // namespace automation
