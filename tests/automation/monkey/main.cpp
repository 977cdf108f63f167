// quorbel_monkey: a random user session on the program linked into it, offscreen unless a platform
// is chosen. It prints its seed first; exit status 0 when nothing went wrong, 1 on a fault (with
// the seed and the last actions), 2 for a command line it cannot read.
#include "qt_messages.h"
#include "session.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Turns the command line into SessionOptions and hands them to monkey::runSession, whose result
// becomes the exit status. Values pass through number, which accepts plain decimal digits up to a
// limit set for each option; a bad value or an unknown argument ends in usage and status 2 before
// the program starts. The seed is settled and printed before the session begins, and the platform
// is chosen before runSession is called.
int usage(const char *why) {
    std::fprintf(
        stderr,
        "quorbel_monkey: %s\n"
        "usage: quorbel_monkey [--seed N] [--actions N] [--timeout SECONDS] [--max-text N]\n"
        "                      [--max-typed N] [--exit-one-in N] [--no-nul] [--no-checks]\n"
        "                      [--verbose]\n"
        "  --seed N        the session to run (a random one when not given)\n"
        "  --actions N     actions before the program is closed (2000)\n"
        "  --timeout S     a hang: no idle turn for S seconds (60)\n"
        "  --max-text N    the longest pasted text (10000); --max-typed N the longest typed "
        "(2000)\n"
        "  --exit-one-in N close the program in the middle once in N actions (3000; 0 never)\n"
        "  --no-nul        pasted texts hold no NUL byte\n"
        "  --no-checks     no checks after each action: neither the fields' captions nor that\n"
        "                  at most one dialog or message box is open\n"
        "  --verbose       print every action\n",
        why);
    return 2;
}

bool number(const char *text, unsigned long long max, unsigned long long &out) {
    char *end = nullptr;
    // The text is null when the option was the last argument. A minus is refused because strtoull
    // would accept it and wrap the value round.
    if (!text || !*text || *text == '-') return false;
    // strtoull reports overflow through errno and never clears it, so an old value would look like
    // an error.
    errno = 0;
    out = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0' && out <= max;
}

}  // namespace

int main(int argc, char **argv) {
    monkey::SessionOptions options;
    bool seeded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        // Steps past the value only when it was read, leaving it in n for the branch that asked.
        auto take = [&](unsigned long long max) {
            if (!number(value, max, n)) return false;
            ++i;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            usage("random user sessions");
            // Help that was asked for is no error, so usage's status 2 is dropped.
            return 0;
        } else if (arg == "--seed") {
            if (!take(~0ull)) return usage("--seed needs a number");
            options.seed = n;
            seeded = true;
        } else if (arg == "--actions") {
            if (!take(1000000000ull)) return usage("--actions needs a number");
            options.actions = long(n);
        } else if (arg == "--timeout") {
            // Zero is refused here, but --exit-one-in accepts it as "never".
            if (!take(86400) || n == 0) return usage("--timeout needs a number of seconds");
            options.timeoutSeconds = int(n);
        } else if (arg == "--max-text") {
            if (!take(10000000) || n == 0) return usage("--max-text needs a number");
            options.maxText = size_t(n);
        } else if (arg == "--max-typed") {
            if (!take(10000000) || n == 0) return usage("--max-typed needs a number");
            options.maxTyped = size_t(n);
        } else if (arg == "--exit-one-in") {
            if (!take(~0ull)) return usage("--exit-one-in needs a number");
            options.exitOneIn = n;
        } else if (arg == "--no-nul") {
            options.nul = false;
        } else if (arg == "--no-checks") {
            options.checks = false;
            options.oneModal = false;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    // A flag of its own, since 0 is a valid seed.
    if (!seeded) {
        std::random_device device;
        // The clock is mixed in because random_device may give the same sequence on every run on
        // some platforms.
        options.seed = (uint64_t(device()) << 32 ^ device()) ^
                       uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    std::printf("quorbel_monkey: seed %llu, %ld actions\n", (unsigned long long)options.seed,
                options.actions);
    // Flushed so that the seed is out even if the program later dies with output still buffered.
    std::fflush(stdout);

    // The last argument 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    automation::quietPlatformWarnings();
    // Only the program's name is passed on, so the options read above don't reach the program
    // under test.
    char *programArgv[] = {argv[0], nullptr};
    return monkey::runSession(options, 1, programArgv);
}
