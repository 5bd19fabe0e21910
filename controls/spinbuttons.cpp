#include "controls/spinbuttons.h"

#include "controls/classicpainting.h"
#include "controls/clock.h"
#include "controls/clocktimer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {
constexpr QSize HintSize { 17, 29 };
// The arrow is a solid triangle this many rows tall, its base twice as wide
// less one, so that it has a single-pixel tip.
// A held button's face moves this far right and down, as a pushed button's does.
constexpr int PressedShift = 1;
// The dotted focus rectangle sits this far inside the up button.
constexpr int FocusInset = 3;
} // namespace

SpinButtons::SpinButtons(QWidget *parent)
    : QWidget(parent)
    , m_repeatTimer(Clock::current().createTimer(this))
{
    // Neither Tab nor a click moves the focus here; setFocus() still does.
    setFocusPolicy(Qt::NoFocus);
    connect(m_repeatTimer, &ClockTimer::timeout, this, &SpinButtons::repeat);
}

QRect SpinButtons::upRect() const
{
    return QRect(0, 0, width(), height() / 2);
}

QRect SpinButtons::downRect() const
{
    const int buttonHeight = height() / 2;
    return QRect(0, height() - buttonHeight, width(), buttonHeight);
}

QSize SpinButtons::sizeHint() const
{
    return HintSize;
}

SpinButtons::Button SpinButtons::buttonAt(const QPoint &pos) const
{
    if (upRect().contains(pos))
        return Button::Up;
    if (downRect().contains(pos))
        return Button::Down;
    return Button::None;
}

QRect SpinButtons::rectOf(Button button) const
{
    switch (button) {
    case Button::Up:
        return upRect();
    case Button::Down:
        return downRect();
    case Button::None:
        break;
    }
    return {};
}

bool SpinButtons::isDrawnPressed(Button button) const
{
    return m_held == button && m_pointerOverHeld;
}

void SpinButtons::mousePressEvent(QMouseEvent *event)
{
    press(event);
}

void SpinButtons::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    press(event);
}

void SpinButtons::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Button button = buttonAt(event->position().toPoint());
    if (button == Button::None)
        return;
    m_held = button;
    m_pointerOverHeld = true;
    // The press itself signals nothing; the first repeat comes after the
    // initial delay, and the release signals once more.
    m_repeatTimer->start(DefaultInitialDelay);
    update();
}

void SpinButtons::repeat()
{
    if (m_repeatTimer->interval() != DefaultDelay)
        m_repeatTimer->setInterval(DefaultDelay);
    if (m_held != Button::None && m_pointerOverHeld)
        emitClick(m_held);
}

void SpinButtons::mouseMoveEvent(QMouseEvent *event)
{
    if (m_held == Button::None)
        return;
    // Off the held button the repeats pause but the timer keeps its beat,
    // so that moving back resumes them.
    const bool over = rectOf(m_held).contains(event->position().toPoint());
    if (over == m_pointerOverHeld)
        return;
    m_pointerOverHeld = over;
    update();
}

void SpinButtons::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_held == Button::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const Button released = m_held;
    const bool over = rectOf(released).contains(event->position().toPoint());
    cancelHold();
    if (over)
        emitClick(released);
}

void SpinButtons::keyPressEvent(QKeyEvent *event)
{
    // Every key-down counts, the keyboard's auto-repeats included.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Space:
        emitClick(Button::Up);
        break;
    case Qt::Key_Down:
        emitClick(Button::Down);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Claimed, so that they do not move the focus on.
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SpinButtons::hideEvent(QHideEvent *event)
{
    cancelHold();
    QWidget::hideEvent(event);
}

void SpinButtons::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelHold();
    QWidget::changeEvent(event);
}

void SpinButtons::cancelHold()
{
    m_repeatTimer->stop();
    if (m_held == Button::None)
        return;
    m_held = Button::None;
    m_pointerOverHeld = false;
    update();
}

void SpinButtons::emitClick(Button button)
{
    if (button == Button::Up)
        Q_EMIT upClicked();
    else if (button == Button::Down)
        Q_EMIT downClicked();
}

void SpinButtons::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawButton(painter, Button::Up);
    drawButton(painter, Button::Down);
    if (hasFocus())
        drawFocus(painter);
}

void SpinButtons::drawButton(QPainter &painter, Button button) const
{
    const QRect rect = rectOf(button);
    const bool pressed = isDrawnPressed(button);
    const QBrush face = palette().button();
    qDrawWinButton(&painter, rect, palette(), pressed, &face);
    ClassicPainting::drawArrow(painter,
        pressed ? rect.translated(PressedShift, PressedShift) : rect,
        button == Button::Up ? ClassicPainting::Arrow::Up : ClassicPainting::Arrow::Down);
}

void SpinButtons::drawFocus(QPainter &painter) const
{
    ClassicPainting::drawFocusRect(painter,
        upRect().adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset),
        palette().color(QPalette::ButtonText));
}
