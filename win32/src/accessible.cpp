// Accessibility of the layer's windows, by the conventions Windows follows for dialog controls:
// every window that is no edit control gets one interface that reads the window record (class,
// style, parent, order of children, text), whichever widget shows it. Edit controls keep their
// editor's own text interface; the layer gives them their name, the text of the label before them.
#include "accessible.h"
#include <commctrl.h>
#include "ansi.h"
#include "controls.h"
#include "input.h"
#include "queue.h"
#include "window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace w32 {
namespace {

// ---- the record behind a widget ---------------------------------------------------------------------

bool isEdit(const Window *w) { return isClass(w, "edit"); }
bool isStatic(const Window *w) { return isClass(w, "static"); }
bool isUpDown(const Window *w) { return isClass(w, UPDOWN_CLASSA); }
bool isButton(const Window *w) { return isClass(w, "button"); }

UINT buttonType(const Window *w) { return w->style & BS_TYPEMASK; }
bool isGroupBox(const Window *w) { return isButton(w) && buttonType(w) == BS_GROUPBOX; }
// Push buttons, check boxes and radio buttons: what a click acts on.
bool isClickable(const Window *w) { return isButton(w) && !isGroupBox(w); }

constexpr UINT kSimple = 0xB, kLeftNoWordWrap = 0xC, kBitmap = 0xE, kEnhMetaFile = 0xF;
UINT staticType(const Window *w) { return w->style & SS_TYPEMASK; }
bool isTextStatic(const Window *w) {
    UINT type = staticType(w);
    return isStatic(w) && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
                           type == kSimple || type == kLeftNoWordWrap);
}
bool isImageStatic(const Window *w) {
    UINT type = staticType(w);
    return isStatic(w) && (type == SS_ICON || type == kBitmap || type == kEnhMetaFile);
}

// The live window whose own widget `object` is; null while the widget is still being built or
// after its window has gone.
Window *shownBy(const QObject *object) {
    QVariant handle = object ? object->property("w32.hwnd") : QVariant();
    if (!handle.isValid()) return nullptr;
    Window *w = lookup(reinterpret_cast<HWND>(handle.value<quintptr>()));
    return w && w->widget == object && !w->destroying ? w : nullptr;
}

// ---- names and descriptions ------------------------------------------------------------------------

// A caption as it is read: the '&' that marks an access key dropped, "&&" read as "&".
QString withoutMnemonic(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

QString captionOf(const Window *w) {
    if (!w || isImageStatic(w)) return {};  // an image's text names its resource
    QString text = fromAnsi(w->text.c_str());
    if (isStatic(w) && (w->style & SS_NOPREFIX)) return text;
    return withoutMnemonic(text);
}

QRect rectOf(const Window *w) { return w->widget ? w->widget->geometry() : QRect(); }

// The smallest group box among the control's siblings that holds the control's rectangle. The
// order does not decide: a program may create a group's buttons after every group.
Window *enclosingGroup(const Window *control) {
    if (!control->parent) return nullptr;
    QRect inner = rectOf(control);
    if (inner.isEmpty()) return nullptr;
    Window *best = nullptr;
    qint64 bestArea = 0;
    for (Window *s : control->parent->children) {
        if (s == control || s->destroying || !isGroupBox(s)) continue;
        QRect outer = rectOf(s);
        if (!outer.contains(inner)) continue;
        qint64 area = qint64(outer.width()) * outer.height();
        if (!best || area < bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

// The label of a control without a caption of its own: the static text that precedes it in the
// dialog's order, or the group box it sits in, passing over hidden windows, empty texts and images
// and frames; any other control before it means it has none.
Window *labelOf(const Window *control) {
    if (!control->parent) return nullptr;
    const std::vector<Window *> &siblings = control->parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), control);
    for (auto it = self; it != siblings.begin();) {
        Window *s = *--it;
        if (s->destroying || !(s->style & WS_VISIBLE)) continue;
        bool labels = isTextStatic(s) || (isGroupBox(s) && rectOf(s).contains(rectOf(control)));
        if (labels && !captionOf(s).isEmpty()) return s;
        if (isStatic(s) || isGroupBox(s)) continue;
        break;
    }
    return nullptr;
}

Window *buddyOf(Window *upDown) {
    return lookup(reinterpret_cast<HWND>(send(upDown, UDM_GETBUDDY, 0, 0)));
}

QString nameOf(Window *w) {
    if (!(w->style & WS_CHILD)) return fromAnsi(w->text.c_str());  // the title, as it is shown
    if (isUpDown(w)) {
        // An up-down reads as the box it steps.
        Window *buddy = buddyOf(w);
        return captionOf(labelOf(buddy ? buddy : w));
    }
    return captionOf(w);
}

// A button inside a group box is described by the group's caption, so that the "hex" of one field
// can be told from the "hex" of another.
QString descriptionOf(const Window *w) {
    return isClickable(w) ? captionOf(enclosingGroup(w)) : QString();
}

QAccessible::Role roleOf(const Window *w) {
    if (isButton(w)) {
        UINT type = buttonType(w);
        if (type == BS_GROUPBOX) return QAccessible::Grouping;
        if (isRadioType(type)) return QAccessible::RadioButton;
        if (isCheckType(type)) return QAccessible::CheckBox;
        return QAccessible::PushButton;
    }
    if (isStatic(w)) return isImageStatic(w) ? QAccessible::Graphic : QAccessible::StaticText;
    if (isUpDown(w)) return QAccessible::SpinBox;
    if (!(w->style & WS_CHILD)) return w->dialog ? QAccessible::Dialog : QAccessible::Window;
    // A dialog inside a window (the calculator panel) and other child windows are panes of it.
    return QAccessible::Pane;
}

void notify(QWidget *widget, QAccessible::Event type) {
    if (!widget) return;
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

// ---- the interfaces ------------------------------------------------------------------------------

class WindowAccessible : public QAccessibleWidget {
public:
    // `client`: the widget is the client area of a top-level window, inside its frame.
    WindowAccessible(QWidget *widget, bool client) : QAccessibleWidget(widget), client_(client) {}

    Window *record() const {
        QWidget *shown = widget();
        if (shown && client_) shown = shown->parentWidget();
        return shown ? shownBy(shown) : nullptr;
    }

    QAccessible::Role role() const override {
        Window *w = record();
        if (!w) return QAccessibleWidget::role();
        return client_ ? QAccessible::Client : roleOf(w);
    }

    QString text(QAccessible::Text t) const override {
        Window *w = record();
        if (!w || client_) return QAccessibleWidget::text(t);
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? nameOf(w) : widget()->accessibleName();
        case QAccessible::Description:
            return widget()->accessibleDescription().isEmpty() ? descriptionOf(w)
                                                               : widget()->accessibleDescription();
        case QAccessible::Value:
            if (isUpDown(w)) return QString::number(int(send(w, UDM_GETPOS32, 0, 0)));
            return {};
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        Window *w = record();
        if (!w || client_) return s;
        if (w->style & WS_DISABLED) s.disabled = true;
        if (isClickable(w)) {
            UINT type = buttonType(w);
            if (isRadioType(type) || isCheckType(type)) {
                LRESULT check = send(w, BM_GETCHECK, 0, 0);
                s.checkable = true;
                s.checked = check == BST_CHECKED;
                s.checkStateMixed = check == BST_INDETERMINATE;
            } else {
                s.defaultButton = type == BS_DEFPUSHBUTTON;
                if (auto *button = qobject_cast<QAbstractButton *>(widget()))
                    s.pressed = button->isDown();
            }
        } else if (isStatic(w)) {
            s.readOnly = true;
        }
        const std::vector<Window *> &modal = modalStack();
        if (std::find(modal.begin(), modal.end(), w) != modal.end()) s.modal = true;
        return s;
    }

    // Controls in the dialog's order, which is also the tab order; Qt's order of widgets is the
    // stacking order, with every group box lowered to the bottom.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override {
        QList<QWidget *> list = children();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        return int(children().indexOf(qobject_cast<QWidget *>(child->object())));
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto out = QAccessibleWidget::relations(match);
        Window *w = record();
        if (!w || client_ || !w->parent) return out;
        auto add = [&](Window *other, QAccessible::Relation relation) {
            if (!other || !other->widget || !(match & relation)) return;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(other->widget))
                out.append({iface, relation});
        };
        if (isUpDown(w)) add(buddyOf(w), QAccessible::Controlled);
        for (Window *s : w->parent->children)
            if (isEdit(s) && labelOf(s) == w) add(s, QAccessible::Labelled);
        return out;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        Window *w = record();
        if (w && !client_ && isClickable(w))
            names.prepend(roleOf(w) == QAccessible::PushButton ? pressAction() : toggleAction());
        return names;
    }

    // A press is posted to the button as BM_CLICK, so the click runs from the message loop as a
    // user's would: a dialog it opens does not hold the assistive technology's call.
    void doAction(const QString &action) override {
        Window *w = record();
        if (w && !client_ && isClickable(w) &&
            (action == pressAction() || action == toggleAction())) {
            if (isEnabledChain(w)) post(w->handle, BM_CLICK, 0, 0);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

protected:
    QList<QWidget *> children() const {
        QList<QWidget *> list;
        QWidget *host = widget();
        if (!host) return list;
        for (QObject *o : host->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (c && !c->isWindow() && !qobject_cast<QFocusFrame *>(c) && !qobject_cast<QMenu *>(c))
                list.append(c);
        }
        Window *w = record();
        if (!w || (!client_ && w->client != w->widget))
            return list;  // a frame: client and menu bar
        std::vector<std::pair<size_t, QWidget *>> ranked;
        for (QWidget *c : list) {
            Window *cw = shownBy(c);
            size_t rank =
                size_t(std::find(w->children.begin(), w->children.end(), cw) - w->children.begin());
            ranked.emplace_back(cw ? rank : w->children.size(), c);
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        list.clear();
        for (const auto &[rank, c] : ranked) list.append(c);
        return list;
    }

private:
    bool client_;
};

// An up-down control: a spin box whose value is its position, as UDM_GETPOS32 reads it.
class UpDownAccessible : public WindowAccessible, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(QWidget *widget) : WindowAccessible(widget, false) {}

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface *>(this);
        return WindowAccessible::interface_cast(t);
    }
    QVariant currentValue() const override {
        Window *w = record();
        return w ? QVariant(int(send(w, UDM_GETPOS32, 0, 0))) : QVariant();
    }
    void setCurrentValue(const QVariant &value) override {
        if (Window *w = record(); w && isEnabledChain(w))
            send(w, UDM_SETPOS32, 0, LPARAM(value.toInt()));
    }
    QVariant maximumValue() const override { return bound(true); }
    QVariant minimumValue() const override { return bound(false); }
    QVariant minimumStepSize() const override { return 1; }

private:
    QVariant bound(bool upper) const {
        Window *w = record();
        if (!w) return {};
        int lower = 0, higher = 0;
        send(w, UDM_GETRANGE32, WPARAM(&lower), LPARAM(&higher));
        return upper ? std::max(lower, higher) : std::min(lower, higher);
    }
};

enum class Kind { None, Control, UpDown, Client };

// Which interface of the layer a widget gets: none for edits (their editor has its own) and for
// widgets that show no window.
Kind kindOf(QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget) return Kind::None;
    if (Window *w = shownBy(widget)) {
        if (isEdit(w)) return Kind::None;
        return isUpDown(w) ? Kind::UpDown : Kind::Control;
    }
    Window *frame = shownBy(widget->parentWidget());
    return frame && frame->client == widget && frame->widget != widget ? Kind::Client : Kind::None;
}

QAccessibleInterface *makeInterface(const QString &, QObject *object) {
    switch (kindOf(object)) {
    case Kind::Control: return new WindowAccessible(static_cast<QWidget *>(object), false);
    case Kind::UpDown: return new UpDownAccessible(static_cast<QWidget *>(object));
    case Kind::Client: return new WindowAccessible(static_cast<QWidget *>(object), true);
    case Kind::None: break;
    }
    return nullptr;
}

// Qt caches the first interface asked for a widget, and a widget announces its text while it is
// built, before it is known as a window's: such an interface gives way to the layer's.
void renewInterface(QWidget *widget) {
    if (!widget || kindOf(widget) == Kind::None) return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    if (iface && !dynamic_cast<WindowAccessible *>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

// Gives each edit box among the children the caption of its label as its name; a change is
// announced by the edit (NameChanged) and by an up-down that steps it.
void nameEditsOf(Window *parent) {
    std::vector<Window *> renamed;
    for (Window *c : parent->children) {
        if (!isEdit(c) || !c->widget || c->destroying) continue;
        QString name = captionOf(labelOf(c));
        if (c->widget->accessibleName() == name) continue;
        c->widget->setAccessibleName(name);
        renamed.push_back(c);
    }
    if (renamed.empty()) return;
    for (Window *c : parent->children)
        if (isUpDown(c) && !c->destroying &&
            std::find(renamed.begin(), renamed.end(), buddyOf(c)) != renamed.end())
            notify(c->widget, QAccessible::NameChanged);
}

}  // namespace

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(makeInterface);
}

void accessibleWindowCreated(Window *w) {
    if (!w) return;
    renewInterface(w->widget);
    if (w->client != w->widget) renewInterface(w->client);
    if (w->parent) nameEditsOf(w->parent);
}

void accessibleTextChanged(Window *w, const std::string &before) {
    if (!w || !w->widget || w->text == before) return;
    // Qt's buttons announce a new text of their own accord.
    if (!qobject_cast<QAbstractButton *>(w->widget)) notify(w->widget, QAccessible::NameChanged);
    if (!w->parent) return;
    nameEditsOf(w->parent);
    if (!isGroupBox(w)) return;
    for (Window *c : w->parent->children)
        if (isClickable(c) && !c->destroying && enclosingGroup(c) == w)
            notify(c->widget, QAccessible::DescriptionChanged);
}

}  // namespace w32
