// Drawing and input details of the button widgets (see button_widgets.h).
#include "button_widgets.h"

#include <commctrl.h>

#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace w32 {
namespace {

// Qt widgets on which button.cpp builds the "button" class. Setters store what painting needs and
// ask for a repaint, and the paint handlers draw it with the current style, apart from the group
// box frame, which is drawn by hand. Arrow keys, and Enter on push buttons, are ignored so that Qt
// passes them on to the parent widget. A click on a check box or radio button does not change its
// state here: button.cpp reacts to the clicked signal and calls setCheckState before it notifies
// the parent.
int mnemonicFlags(const QWidget *widget, const QStyleOption &opt) {
    int flags = Qt::TextShowMnemonic;
    // Either way the '&' is taken out of the drawn text; this flag drops only the underline.
    if (!widget->style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, widget))
        flags |= Qt::TextHideMnemonic;
    return flags;
}

bool isArrowKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

}  // namespace

// ---- push button -----------------------------------------------------------------------------------

ButtonPushWidget::ButtonPushWidget(QWidget *parent) : QPushButton(parent) { setAutoDefault(false); }

// A null image, as button.cpp passes for a missing image list, brings back Qt's plain painting.
void ButtonPushWidget::setImage(const QImage &image, QMargins margin, unsigned align) {
    image_ = image;
    margin_ = margin;
    align_ = align;
    update();
}

// The base class would click a default button on Enter and move the focus between buttons on
// arrows. Space still reaches it.
void ButtonPushWidget::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        isArrowKey(event->key())) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonPushWidget::paintEvent(QPaintEvent *event) {
    if (image_.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    if (align_ == BUTTON_IMAGELIST_ALIGN_CENTER) opt.text.clear();  // the image alone
    painter.drawControl(QStyle::CE_PushButton, opt);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this) - margin_;
    // In logical pixels: a 32-pixel image with ratio 2 takes up 16.
    QSize size = image_.size() / image_.devicePixelRatio();
    QPoint at;
    switch (align_) {
    case BUTTON_IMAGELIST_ALIGN_RIGHT:
        // QRect::right() is the last column inside, hence the + 1. With columns 10 to 109 and a
        // 16-wide image, x is 94 and the image ends on 109.
        at = QPoint(area.right() + 1 - size.width(), area.center().y() + 1 - size.height() / 2);
        break;
    case BUTTON_IMAGELIST_ALIGN_TOP:
        at = QPoint(area.center().x() + 1 - size.width() / 2, area.top());
        break;
    case BUTTON_IMAGELIST_ALIGN_BOTTOM:
        at = QPoint(area.center().x() + 1 - size.width() / 2, area.bottom() + 1 - size.height());
        break;
    case BUTTON_IMAGELIST_ALIGN_CENTER:
        at = area.center() + QPoint(1, 1) - QPoint(size.width() / 2, size.height() / 2);
        break;
    default:  // BUTTON_IMAGELIST_ALIGN_LEFT
        at = QPoint(area.left(), area.center().y() + 1 - size.height() / 2);
        break;
    }
    if (!isEnabled()) painter.setOpacity(0.5);
    painter.drawImage(at, image_);
}

// ---- check box and radio button -------------------------------------------------------------------

ButtonCheckWidget::ButtonCheckWidget(bool radio, QWidget *parent)
    : QAbstractButton(parent), radio_(radio) {
    setCheckable(true);
    // Qt's exclusivity spans all siblings of one parent, whereas uncheckGroupSiblings respects
    // WS_GROUP borders.
    setAutoExclusive(false);
}

// Qt's flag is true for both checked and indeterminate, so a change between those two repaints
// only through update(). setChecked does not emit clicked, so BM_SETCHECK causes no BN_CLICKED.
void ButtonCheckWidget::setCheckState(int state) {
    if (state == state_) return;
    state_ = state;
    setChecked(state != 0);  // what accessibility reports
    update();
}

void ButtonCheckWidget::setTextAlignment(Qt::Alignment align) {
    align_ = align;
    update();
}

bool ButtonCheckWidget::hitButton(const QPoint &pos) const { return rect().contains(pos); }

// Qt would toggle a checkable button before `clicked`; the window procedure does it instead.
void ButtonCheckWidget::nextCheckState() {}

void ButtonCheckWidget::keyPressEvent(QKeyEvent *event) {
    // Arrows belong to the dialog manager, which moves within the group.
    if (isArrowKey(event->key())) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ButtonCheckWidget::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.text = text();
    if (isDown()) opt.state |= QStyle::State_Sunken;
    if (state_ == BST_CHECKED)
        opt.state |= QStyle::State_On;
    else if (state_ == BST_INDETERMINATE)
        opt.state |= QStyle::State_NoChange;
    else
        opt.state |= QStyle::State_Off;

    // A copy, because the label's place below is computed from opt, whose rect must remain the
    // whole widget.
    QStyleOptionButton indicator = opt;
    indicator.rect = style()->subElementRect(
        radio_ ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, this);
    painter.drawPrimitive(radio_ ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                          indicator);

    QRect textRect = style()->subElementRect(
        radio_ ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, this);
    Qt::Alignment align = align_;
    if (fontMetrics().horizontalAdvance(opt.text) > textRect.width()) {
        // A label too wide for its place starts right after the indicator, as much shows as fits.
        textRect.setLeft(std::min(textRect.left(), indicator.rect.right() + 4));
        // Centred or right-aligned, the overlong label would lose its beginning.
        align = Qt::AlignLeft;
    }
    int flags = int(align) | Qt::AlignVCenter | mnemonicFlags(this, opt);
    QRect used = style()->itemTextRect(fontMetrics(), textRect, flags, isEnabled(), opt.text);
    style()->drawItemText(&painter, textRect, flags, opt.palette, isEnabled(), opt.text,
                          QPalette::WindowText);
    if (hasFocus() && !opt.text.isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = used.adjusted(-1, 0, 1, 0).intersected(rect());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// ---- group box ------------------------------------------------------------------------------------

ButtonGroupWidget::ButtonGroupWidget(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Mouse events pass through to whatever lies beneath, as if the box were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ButtonGroupWidget::setText(const QString &text) {
    text_ = text;
    update();
}

void ButtonGroupWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QStyleOption base;
    base.initFrom(this);
    QFontMetrics fm = fontMetrics();
    int flags = Qt::AlignLeft | Qt::AlignTop | mnemonicFlags(this, base);
    const int indent = qMax(6, fm.averageCharWidth());
    // Stays empty without a caption, which leaves the top line unbroken.
    QRect textRect;
    if (!text_.isEmpty())
        textRect = style()->itemTextRect(fm, rect().adjusted(indent, 0, -indent, 0), flags,
                                         isEnabled(), text_);

    // An etched frame whose top line runs through the middle of the caption, broken where the
    // caption stands. Drawn by hand: the styles' group-box frames keep room for their own title.
    QRect frame = rect().adjusted(0, fm.height() / 2, -2, -2);
    painter.save();
    QRegion clip(rect());
    if (!textRect.isEmpty()) clip -= QRegion(textRect.adjusted(-2, 0, 2, 0));
    painter.setClipRegion(clip);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    // Lifts the clip, which would otherwise cut away the caption itself.
    painter.restore();
    if (!textRect.isEmpty())
        style()->drawItemText(&painter, textRect, flags, base.palette, isEnabled(), text_,
                              QPalette::WindowText);
}

}  // namespace w32
