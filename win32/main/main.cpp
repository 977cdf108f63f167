// The process entry point. --help and --version are answered on standard output before anything of
// the layer starts, so they need no display; otherwise the C runtime's start-up, which calls the
// program's WinMain.
#include "../src/entry.h"
#include "quorbel_version.h"

#include <gmp.h>

#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

enum class Request { run, help, version };

// The first --help or --version before a "--" decides; every other argument is left to the layer
// (Qt's own options such as -platform) or ignored.
Request requestOf(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) break;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) return Request::help;
        if (!std::strcmp(arg, "--version") || !std::strcmp(arg, "-v")) return Request::version;
    }
    return Request::run;
}

const char kHelp[] =
    "Usage: quorbel [OPTION]\n"
    "A desktop calculator for integers of unbounded size: three number fields, each\n"
    "in hexadecimal, decimal or binary, with + - * / mod and or xor, shifts, a\n"
    "primality test and random numbers.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Any other argument is ignored and the program starts; Qt's own options, such as\n"
    "-platform, are honoured. See quorbel(1).\n";

// Prints the text; a failed write (a closed or full standard output) is an error, exit code 1.
int answer(Request request, const char *program) {
    if (request == Request::help)
        std::fputs(kHelp, stdout);
    else
        std::printf("quorbel %s\n"
                    "Copyright (c) 2026 The Quorbel developers; MIT License.\n"
                    "Uses GMP %s and Qt %s.\n",
                    QUORBEL_VERSION, gmp_version, qVersion());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", program);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const Request request = requestOf(argc, argv);
    if (request != Request::run) return answer(request, argc > 0 ? argv[0] : "quorbel");
    return w32::runProgram(argc, argv);
}
