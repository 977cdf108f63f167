// Start-up, as the C runtime does it on Windows: the application object, the built-in window
// classes, then WinMain with the instance handle and SW_SHOWDEFAULT; its result is the exit code.
#include "accessible.h"
#include "input.h"
#include "controls.h"
#include "queue.h"
#include "resources.h"
#include "test_hooks.h"
#include "window.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QStyleFactory>

namespace w32 {
namespace {

// Fusion, with the menu bar's keyboard mode that F10 and a lone Alt start, as on Windows.
class LayerStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // Fusion shows a menu-bar title as chosen only while its menu is open; the title the keyboard
    // is on (the bar has the focus) is drawn the same way, so that it can be seen.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() &&
            (option->state & State_Selected)) {
            if (auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem chosen = *item;
                chosen.state |= State_Sunken;
                QProxyStyle::drawControl(element, &chosen, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

LayerStartup::LayerStartup(int &argc, char **argv)
    : app(std::make_unique<QApplication>(argc, argv)) {
    app->setQuitOnLastWindowClosed(false);
    // The names the desktop matches the windows with: the X window class, which the desktop entry's
    // StartupWMClass names, and the desktop entry itself (the application id on Wayland). Set here,
    // they stay the same whatever name the executable was started by.
    QApplication::setApplicationName(QStringLiteral(QUORBEL_WM_CLASS));
    QApplication::setDesktopFileName(QStringLiteral(QUORBEL_APP_ID));
    // One look everywhere, offscreen or on a display, so that screenshots and metrics agree.
    QApplication::setStyle(new LayerStyle(QStyleFactory::create("Fusion")));
    QApplication::setFont(QFont("DejaVu Sans", 8));
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    installInputFilter();
    installAccessibility();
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
