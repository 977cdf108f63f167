// Menu bars from classic RT_MENU resources: a QMenuBar whose items post WM_COMMAND to their window as
// Windows' menu loop does, and opening a menu by its access key.
#include "byte_reader.h"
#include "win32_values.h"
#include "input.h"
#include "ansi.h"
#include "queue.h"
#include "resources.h"
#include "window.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace w32 {
namespace {

// Item flags of the classic format.
constexpr WORD kGrayed = 0x0001;
constexpr WORD kDisabled = 0x0002;
constexpr WORD kChecked = 0x0008;
constexpr WORD kPopup = 0x0010;
constexpr WORD kEnd = 0x0080;
constexpr WORD kSeparator = 0x0800;

constexpr int kMaxDepth = 16;  // nesting beyond this is malformed data, not a menu

void applyState(QAction *action, WORD flags) {
    if (flags & (kGrayed | kDisabled)) action->setEnabled(false);
    if (flags & kChecked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

// Reads the items of one level, up to the one that carries MF_END, into `menu` (or the bar). Texts go
// over unchanged: '&' marks the access key in both systems, and a tab before shortcut text means the
// same to Qt.
bool readLevel(ByteReader &r, QWidget *menu, HWND target, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        WORD flags = r.word();
        if (flags & kPopup) {
            QString title = r.text();
            if (r.failed()) return false;
            auto *sub = new QMenu(title, menu);
            applyState(sub->menuAction(), flags);
            menu->addAction(sub->menuAction());
            if (!readLevel(r, sub, target, depth + 1)) return false;
        } else {
            WORD id = r.word();
            QString title = r.text();
            if (r.failed()) return false;
            auto *action = new QAction(title, menu);
            if ((flags & kSeparator) || (id == 0 && title.isEmpty() && !(flags & ~kEnd))) {
                action->setSeparator(true);
            } else {
                applyState(action, flags);
                QObject::connect(action, &QAction::triggered, action,
                                 [target, id] { post(target, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
            }
            menu->addAction(action);
        }
        if (flags & kEnd) return true;
    }
}

// Opens a menu-bar popup as the keyboard does: on its first item, so that Enter chooses it.
bool openMenu(Window *w, QAction *title) {
    w->menuBar->setActiveAction(title);
    QMenu *popup = title->menu();
    if (!popup || !popup->isVisible()) return false;
    for (QAction *item : popup->actions())
        if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
            popup->setActiveAction(item);
            break;
        }
    return true;
}

}  // namespace

QMenuBar *buildMenuBar(Window *w, HINSTANCE instance, LPCSTR menuName) {
    const auto data = findResource(instance, RT_MENU, menuName);
    if (!data) return nullptr;
    ByteReader r(*data);
    WORD version = r.word();
    WORD headerSize = r.word();
    // Only the classic format (version 0); the extended MENUEX layout is not used by the program.
    if (r.failed() || version != 0) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    r.skip(headerSize);
    auto *bar = new QMenuBar(w ? w->widget.data() : nullptr);
    bar->setNativeMenuBar(false);
    if (!readLevel(r, bar, w ? w->handle : nullptr, 0)) {
        delete bar;
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return bar;
}

bool openMenuByMnemonic(Window *w, QChar key) {
    // A hidden bar has no screen to open a popup on (nor could it have the keyboard on Windows).
    if (!w || !w->menuBar || key.isNull() || !w->menuBar->isVisible()) return false;
    const QChar wanted = key.toUpper();
    for (QAction *action : w->menuBar->actions()) {
        if (!action->menu() || !action->isEnabled() || !action->isVisible()) continue;
        if (mnemonicOf(action->text()) == wanted) return openMenu(w, action);
    }
    return false;
}

bool activateMenuBar(Window *w) {
    if (!w || !w->menuBar || !w->widget || !w->menuBar->isVisible() ||
        w->menuBar->actions().isEmpty())
        return false;
    // The bar's own keyboard mode (the layer's style turns it on) starts, or ends, when the bar
    // sees Alt pressed and released alone on its window; those two keys are handed to it here. It
    // highlights the first title: Enter or Down opens it, the arrows move, Escape leaves.
    QWidget *top = w->widget->window();
    ShortcutOverridesToQt pass;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    deliverToWidget(top, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    deliverToWidget(top, &release);
    return w->menuBar->activeAction() != nullptr;
}

}  // namespace w32
