// Recorded messages compared with an expected table, entry by entry, as Win32 conformance suites
// compare sequences: each entry is a message, the window it reached and, where it matters, wParam.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testenv {

struct SeenMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
};

struct ExpectedMessage {
    HWND hwnd;
    UINT message;
    std::optional<WPARAM> wParam = std::nullopt;  // unset: any
};

inline std::string describeMessage(HWND hwnd, UINT message, std::optional<WPARAM> wParam) {
    char text[96];
    if (wParam)
        std::snprintf(text, sizeof text, "0x%04X to %p, wParam 0x%lX", message,
                      static_cast<void *>(hwnd), static_cast<unsigned long>(*wParam));
    else
        std::snprintf(text, sizeof text, "0x%04X to %p", message, static_cast<void *>(hwnd));
    return text;
}

// Whether `seen`, less the messages `keep` turns down, is exactly `expected`; the first entry that
// differs is named.
inline ::testing::AssertionResult
matchesSequence(const std::vector<SeenMessage> &seen, const std::vector<ExpectedMessage> &expected,
                const std::function<bool(const SeenMessage &)> &keep = nullptr) {
    std::vector<SeenMessage> kept;
    for (const SeenMessage &m : seen)
        if (!keep || keep(m)) kept.push_back(m);
    for (size_t i = 0; i < std::max(kept.size(), expected.size()); ++i) {
        bool have = i < kept.size(), want = i < expected.size();
        bool same = have && want && kept[i].hwnd == expected[i].hwnd &&
                    kept[i].message == expected[i].message &&
                    (!expected[i].wParam || *expected[i].wParam == kept[i].wParam);
        if (same) continue;
        return ::testing::AssertionFailure()
               << "message " << i + 1 << ": expected "
               << (want ? describeMessage(expected[i].hwnd, expected[i].message, expected[i].wParam)
                        : "nothing")
               << ", found "
               << (have ? describeMessage(kept[i].hwnd, kept[i].message, kept[i].wParam)
                        : "nothing");
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testenv
