// quorbel_scenario: runs one scenario file against the program linked into it, offscreen.
// Exit status: 0 every step held, 1 a step failed, 2 the file or the command line cannot be read.
#include "qt_messages.h"
#include "runner.h"
#include "scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Prints the reason and the syntax to stderr, then returns 2, so that main can end on a bad
// command line with a single return statement.
int usage(const char *why) {
    std::fprintf(stderr,
                 "quorbel_scenario: %s\n"
                 "usage: quorbel_scenario [--hide-resource TYPE:ID]... [--screen WxH]\n"
                 "                        [--workarea L,T,R,B | --workarea-fails] [--timeout "
                 "SECONDS] FILE.scn\n",
                 why);
    return 2;
}

// Integers separated by `separator`, all of them; false on anything else.
bool integers(const std::string &text, char separator, size_t count, std::vector<int> &out) {
    out.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        char *end = nullptr;
        long v = std::strtol(part.c_str(), &end, 10);
        // strtol leaves end at the terminator for an empty part too, so emptiness needs its own
        // test. A part such as 12x stops at the x and is refused, and the range test keeps the
        // value inside int before the cast below.
        if (part.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
        out.push_back(int(v));
    }
    // The count must match exactly: 1024x768 split at x gives 1024 and 768, which passes for a
    // count of 2.
    return out.size() == count;
}

}  // namespace

int main(int argc, char **argv) {
    // The options are collected apart from the scenario because parse() starts by resetting the
    // scenario it fills; anything stored there earlier would be lost.
    scenario::Setup options;
    automation::RunOptions run;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read the value again as an option or a file. Returns false when the option is the last
        // argument.
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        std::vector<int> n;
        if (arg == "--hide-resource") {
            size_t colon = std::string::npos;
            if (!value(v) || (colon = v.find(':')) == std::string::npos)
                return usage("--hide-resource needs TYPE:ID");
            auto type = scenario::resourceType(v.substr(0, colon));
            // A count of 1 makes this a single integer. n[0] is read only after integers() has
            // succeeded, when the element is known to exist.
            if (!type || !integers(v.substr(colon + 1), ',', 1, n) || n[0] < 0 || n[0] > 0xFFFF)
                return usage("--hide-resource needs TYPE:ID");
            // Each use of this option adds an entry, while a repeated --screen or --workarea
            // replaces the earlier value.
            options.hiddenResources.push_back({*type, n[0]});
        } else if (arg == "--screen") {
            if (!value(v) || !integers(v, 'x', 2, n) || n[0] <= 0 || n[1] <= 0)
                return usage("--screen needs WxH");
            options.screen = std::make_pair(n[0], n[1]);
        } else if (arg == "--workarea") {
            if (!value(v) || !integers(v, ',', 4, n)) return usage("--workarea needs L,T,R,B");
            options.workArea = n;
        } else if (arg == "--workarea-fails") {
            options.workAreaFails = true;
        } else if (arg == "--timeout") {
            if (!value(v) || !integers(v, ',', 1, n) || n[0] <= 0)
                return usage("--timeout needs a number of seconds");
            run.timeoutSeconds = n[0];
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The size test above lets a lone dash through as a file name.
            return usage(("unknown option " + arg).c_str());
        } else if (file.empty()) {
            file = arg;
        } else {
            return usage("one scenario file at a time");
        }
    }
    if (file.empty()) return usage("no scenario file");

    // Binary mode hands over the bytes as stored; parse() deals with carriage returns itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 2;
    }
    std::stringstream content;
    content << in.rdbuf();
    scenario::Scenario sc;
    scenario::ParseError error;
    if (!scenario::parse(content.str(), sc, error)) {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), error.line, error.reason.c_str());
        return 2;
    }
    // The command line adds to what the file arranges.
    for (const auto &r : options.hiddenResources) sc.setup.hiddenResources.push_back(r);
    // Screen and work area replace the file's values, and only when given; the hidden resources
    // were appended to the file's list instead.
    if (options.screen) sc.setup.screen = options.screen;
    if (options.workArea) sc.setup.workArea = options.workArea;
    if (options.workAreaFails) sc.setup.workAreaFails = true;

    // Scenarios run offscreen unless the caller chose a platform, to watch one on a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    automation::quietPlatformWarnings();
    // The program sees only its own name, not the runner's options; the null entry ends the array
    // as argv requires.
    char *programArgv[] = {argv[0], nullptr};
    return automation::runScenario(file, sc, 1, programArgv, run);
}
