// Start-up, as the C runtime does it on Windows: the application object, the built-in window
// classes, then WinMain with the instance handle and SW_SHOWDEFAULT; its result is the exit code.
#include "input.h"
#include "layer.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace w32 {

LayerStartup::LayerStartup(int &argc, char **argv) : app(std::make_unique<QApplication>(argc, argv)) {
    app->setQuitOnLastWindowClosed(false);
    // One look everywhere, offscreen or on a display, so that screenshots and metrics agree.
    if (QStyle *style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
    QApplication::setFont(QFont("DejaVu Sans", 8));
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    installInputFilter();
    registerButtonClass();
    registerEditClass();
    registerStaticClass();
    registerUpDownClass();
    registerDialogClass();
}

LayerStartup::~LayerStartup() {
    setIdleHook(nullptr);
    // By handle: destroying an owner takes its owned windows, which may be further on in the list.
    std::vector<HWND> left;
    for (Window *w : topLevelWindows()) left.push_back(w->handle);
    for (HWND handle : left)
        if (lookup(handle)) DestroyWindow(handle);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int runProgram(int argc, char **argv) {
    LayerStartup layer(argc, argv);
    static char emptyCommandLine[] = "";
    return WinMain(programInstance(), nullptr, emptyCommandLine, SW_SHOWDEFAULT);
}

}  // namespace w32
