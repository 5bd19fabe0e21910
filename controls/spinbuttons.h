#pragma once

#include <QWidget>

class ClockTimer;
class QPainter;

// A pair of rapid-fire arrow buttons stacked vertically: up on top, down
// below.
//
// Holding the left mouse button on a button repeats its signal: the first
// time after initialDelay, then every delay milliseconds, while the pointer
// stays over it; releasing over the button signals once more. The pair
// takes no focus by Tab or click, but works the Up, Down and Space keys once
// given the focus with setFocus().
class SpinButtons : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int initialDelay READ initialDelay CONSTANT)
    Q_PROPERTY(int delay READ delay CONSTANT)

public:
    static constexpr int DefaultInitialDelay = 400;
    static constexpr int DefaultDelay = 100;

    explicit SpinButtons(QWidget *parent = nullptr);

    // The wait before the first repeat and between later ones.
    int initialDelay() const { return DefaultInitialDelay; }
    int delay() const { return DefaultDelay; }

    // Each button takes half the height, rounded down, the up button at the
    // top edge and the down button at the bottom edge; an odd height leaves
    // a one-pixel seam between them that belongs to neither (at 17 x 29: up
    // rows 0-13, seam row 14, down rows 15-28).
    QRect upRect() const;
    QRect downRect() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void upClicked();
    void downClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Button { None, Up, Down };

    Button buttonAt(const QPoint &pos) const;
    QRect rectOf(Button button) const;
    bool isDrawnPressed(Button button) const;
    void press(QMouseEvent *event);
    void repeat();
    void cancelHold();
    void emitClick(Button button);

    void drawButton(QPainter &painter, Button button) const;
    void drawFocus(QPainter &painter) const;

    ClockTimer *m_repeatTimer;
    Button m_held = Button::None;
    bool m_pointerOverHeld = false;
};
