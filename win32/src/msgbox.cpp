// MessageBoxA on a QMessageBox that Qt runs while the layer's own loop keeps pumping, so that
// timers, posted messages and automation steps go on while the box is up.
#include "ansi.h"
#include "msgbox.h"
#include "queue.h"
#include "window.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <vector>

namespace w32 {
namespace {

constexpr UINT kButtonsOkCancel = 1, kButtonsAbortRetryIgnore = 2, kButtonsYesNoCancel = 3,
               kButtonsYesNo = 4, kButtonsRetryCancel = 5, kButtonsCancelTryContinue = 6;
constexpr int kIdTryAgain = 10, kIdContinue = 11;
constexpr UINT kDefaultButtonMask = 0x00000F00;

// The boxes open now, innermost last.
std::vector<std::unique_ptr<MessageBoxState>> &openBoxes() {
    static std::vector<std::unique_ptr<MessageBoxState>> boxes;
    return boxes;
}

// Escape and the close box follow the Windows rules: they mean Cancel when there is a Cancel
// button, OK on a box with only OK, and nothing otherwise (Qt would take "No" for them).
class Win32MessageBox : public QMessageBox {
public:
    Win32MessageBox(QWidget *parent, bool canEscape) : QMessageBox(parent), canEscape_(canEscape) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (!canEscape_ && event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override {
        if (!canEscape_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool canEscape_;
};

struct ButtonSpec {
    int id;
    QMessageBox::StandardButton standard;  // NoButton: a custom button with `label`
    const char *label;
};

std::vector<ButtonSpec> buttonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case kButtonsOkCancel:
        return {{IDOK, QMessageBox::Ok, ""}, {IDCANCEL, QMessageBox::Cancel, ""}};
    case kButtonsAbortRetryIgnore:
        return {{IDABORT, QMessageBox::Abort, ""},
                {IDRETRY, QMessageBox::Retry, ""},
                {IDIGNORE, QMessageBox::Ignore, ""}};
    case kButtonsYesNoCancel:
        return {{IDYES, QMessageBox::Yes, ""},
                {IDNO, QMessageBox::No, ""},
                {IDCANCEL, QMessageBox::Cancel, ""}};
    case kButtonsYesNo: return {{IDYES, QMessageBox::Yes, ""}, {IDNO, QMessageBox::No, ""}};
    case kButtonsRetryCancel:
        return {{IDRETRY, QMessageBox::Retry, ""}, {IDCANCEL, QMessageBox::Cancel, ""}};
    case kButtonsCancelTryContinue:
        return {{IDCANCEL, QMessageBox::Cancel, ""},
                {kIdTryAgain, QMessageBox::NoButton, "&Try Again"},
                {kIdContinue, QMessageBox::NoButton, "&Continue"}};
    default: return {{IDOK, QMessageBox::Ok, ""}};
    }
}

QMessageBox::Icon iconFor(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Lines may end in CR, LF or CR LF.
QString boxText(const char *text) {
    QString s = fromAnsi(text ? text : "");
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace

const MessageBoxState *currentMessageBox() {
    auto &boxes = openBoxes();
    return boxes.empty() ? nullptr : boxes.back().get();
}

}  // namespace w32

using namespace w32;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    Window *ownerTop = nullptr;
    if (owner) {
        Window *w = fromHandle(owner);
        if (!w) return 0;
        // Only a top-level window can own the box: a control's top-level ancestor does.
        ownerTop = topLevelOf(w);
    }
    if ((type & MB_TYPEMASK) > kButtonsCancelTryContinue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<ButtonSpec> specs = buttonsFor(type);
    bool hasCancel = false;
    for (const ButtonSpec &b : specs) hasCancel = hasCancel || b.id == IDCANCEL;
    bool okOnly = (type & MB_TYPEMASK) == MB_OK;
    const char *title = caption ? caption : "Error";

    HWND ownerHandle = ownerTop ? ownerTop->handle : nullptr;
    QWidget *parentWidget = ownerTop ? ownerTop->widget.data() : nullptr;
    QPointer<QMessageBox> box = new Win32MessageBox(parentWidget, hasCancel || okOnly);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setWindowTitle(fromAnsi(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(boxText(text));
    box->setIcon(iconFor(type));

    std::vector<std::pair<QPushButton *, int>> buttons;
    for (const ButtonSpec &b : specs) {
        QPushButton *button =
            b.standard != QMessageBox::NoButton
                ? box->addButton(b.standard)
                : box->addButton(QString::fromLatin1(b.label), QMessageBox::AcceptRole);
        buttons.emplace_back(button, b.id);
        if (b.id == IDCANCEL || (okOnly && b.id == IDOK)) box->setEscapeButton(button);
    }
    size_t defaultIndex = size_t((type & kDefaultButtonMask) >> 8);
    if (defaultIndex < buttons.size()) box->setDefaultButton(buttons[defaultIndex].first);

    auto state = std::make_unique<MessageBoxState>();
    state->text = text ? text : "";
    state->caption = title;
    state->type = type;
    state->box = box;
    MessageBoxState *record = state.get();
    openBoxes().push_back(std::move(state));

    bool finished = false;
    int result = 0;
    QObject::connect(box, &QMessageBox::finished, box, [&] {
        QAbstractButton *clicked = box ? box->clickedButton() : nullptr;
        for (auto &[button, id] : buttons)
            if (button == clicked) result = id;
        finished = true;
        wakeLoop();
    });

    // The owner is disabled while the box is up, as for a dialog; Qt's modality keeps the input of
    // every other window of the program away too, without greying them.
    bool disabledOwner = ownerHandle && !EnableWindow(ownerHandle, FALSE);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    runModalLoop(nullptr, [&] { return finished || !box; });
    if (disabledOwner && lookup(ownerHandle)) EnableWindow(ownerHandle, TRUE);

    auto &boxes = openBoxes();
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        if (it->get() == record) {
            boxes.erase(it);
            break;
        }
    if (box) {
        box->hide();
        delete box.data();
    }
    if (Window *o = lookup(ownerHandle); o && o->widget) o->widget->activateWindow();
    // A box that went without an answer (its owner was destroyed, or WM_QUIT ended the loop) counts
    // as Escape would; a box that Escape cannot close reports failure rather than invent a choice.
    if (result == 0) result = hasCancel ? IDCANCEL : okOnly ? IDOK : 0;
    return result;
}
