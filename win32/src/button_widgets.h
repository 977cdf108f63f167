// The Qt widgets that show "button" windows, drawn the Win32 way: a check box or radio button is
// clickable on its whole rectangle and keeps the state its window procedure gives it.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QMargins>
#include <QPushButton>
#include <QWidget>

namespace w32 {

// A push button. Enter is the dialog manager's key, never the button's own.
class ButtonPushWidget : public QPushButton {
public:
    explicit ButtonPushWidget(QWidget *parent);
    // A BCM_SETIMAGELIST image, drawn beside the centred text at the side `align` names.
    void setImage(const QImage &image, QMargins margin, unsigned align);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    QMargins margin_;
    unsigned align_ = 0;
};

// A check box or radio button. Clicks never change its state by themselves: the window procedure
// decides (auto styles) and sets it, as Win32 buttons do.
class ButtonCheckWidget : public QAbstractButton {
public:
    ButtonCheckWidget(bool radio, QWidget *parent);
    int checkState() const { return state_; }  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    void setCheckState(int state);
    bool isTristate() const { return tristate_; }
    void setTristate(bool tristate) { tristate_ = tristate; }
    void setTextAlignment(Qt::Alignment align);

protected:
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool radio_;
    bool tristate_ = false;
    int state_ = 0;
    Qt::Alignment align_ = Qt::AlignLeft;
};

// A group box: a frame with its caption in the upper-left corner, a sibling of the controls it
// surrounds. It never takes the focus and lets the mouse through to what lies below.
class ButtonGroupWidget : public QWidget {
public:
    explicit ButtonGroupWidget(QWidget *parent);
    void setText(const QString &text);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
};

}  // namespace w32
