// What only tests and the automation may call: hidden resources, a fixed clock and screen, live
// handle counts, and the layer started without WinMain.
#pragma once

#include <windows.h>

#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>

class QApplication;

namespace w32 {

// Test hook: hides one resource from findResource, as if the script did not have it.
void hideResource(int type, int id);
// Test hook: makes every resource hidden by hideResource visible again.
void restoreHiddenResources();

// Live counts of handle objects, for tests that prove the program frees what it made.
struct LiveCounts {
    int fonts = 0;
    int icons = 0;
    int imageLists = 0;
    int windows = 0;
};
LiveCounts liveCounts();
int liveWindowCount();  // window.cpp

// Test hooks: the clock that GetSystemTimeAsFileTime reports, and the work area and screen size.
void setFixedSystemTime(std::optional<uint64_t> fileTime);
void setScreenOverride(std::optional<QRect> screen, std::optional<QRect> workArea,
                       bool workAreaFails);

// What start-up does before WinMain: the application with its look, the input filter and the
// built-in classes. Its end destroys the windows left and then the application. Tests use it to run
// the layer without WinMain.
class LayerStartup {
public:
    LayerStartup(int &argc, char **argv);
    ~LayerStartup();
    LayerStartup(const LayerStartup &) = delete;
    LayerStartup &operator=(const LayerStartup &) = delete;

private:
    std::unique_ptr<QApplication> app;
};

}  // namespace w32
