/*
 * Makes a TextLabel's text colour switch between its font colour and a blink colour, in step with
 * the shared BlinkClock. setBlinking records when the first blink phase may begin and attaches
 * step() to the clock. The clock calls step(), which sets m_inBlinkPhase and returns the clock
 * time it next needs to run. refreshColor() derives the colour and repaints only when it changes,
 * and textColor() hands that colour to the label's drawing.
 */
#include "controls/blinkinglabel.h"

#include "controls/blinkclock.h"

#include <algorithm>

BlinkingLabel::BlinkingLabel(QWidget *parent)
    : TextLabel(parent)
    , m_currentColor(fontColor())
{
    connect(this, &TextLabel::fontColorChanged, this, &BlinkingLabel::refreshColor);
}

BlinkingLabel::BlinkingLabel(const QString &text, QWidget *parent)
    : BlinkingLabel(parent)
{
    setText(text);
}

BlinkingLabel::~BlinkingLabel()
{
    // While blinking, the clock holds a step that captures this label, so it must be detached
    // before the label goes.
    if (m_blinking)
        BlinkClock::instance().detach(this);
}

void BlinkingLabel::setBlinking(bool blinking)
{
    if (blinking == m_blinking)
        return;
    m_blinking = blinking;
    // Starting shows the font colour until m_blinkFrom, and stopping returns to it.
    m_inBlinkPhase = false;
    if (m_blinking) {
        // For example, with on = off = 750 and now = 2000, blink phases start at multiples of
        // 1500, so m_blinkFrom is 3000.
        m_blinkFrom
            = BlinkClock::nextBlinkStart(BlinkClock::instance().now(), m_intervalOn, m_intervalOff);
        followClock();
    } else {
        BlinkClock::instance().detach(this);
    }
    refreshColor();
}

void BlinkingLabel::setBlinkColor(const QColor &color)
{
    if (color == m_blinkColor)
        return;
    m_blinkColor = color;
    refreshColor();
}

void BlinkingLabel::setBlinkIntervalOn(int milliseconds)
{
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == m_intervalOn)
        return;
    m_intervalOn = milliseconds;
    if (m_blinking)
        followClock();
}

void BlinkingLabel::setBlinkIntervalOff(int milliseconds)
{
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == m_intervalOff)
        return;
    m_intervalOff = milliseconds;
    if (m_blinking)
        followClock();
}

QColor BlinkingLabel::textColor() const
{
    return m_currentColor;
}

void BlinkingLabel::followClock()
{
    BlinkClock &clock = BlinkClock::instance();
    // Still waiting for the first blink phase: wait for it under the new intervals.
    if (clock.now() < m_blinkFrom)
        m_blinkFrom = BlinkClock::nextBlinkStart(clock.now(), m_intervalOn, m_intervalOff);
    // attach() steps the label at once, so the colour is right under the new intervals straight
    // away.
    clock.attach(this, [this](qint64 now) { return step(now); });
}

qint64 BlinkingLabel::step(qint64 now)
{
    if (now < m_blinkFrom) {
        m_inBlinkPhase = false;
        refreshColor();
        // The clock wakes this label exactly when its first blink phase begins.
        return m_blinkFrom;
    }
    m_inBlinkPhase = BlinkClock::isBlinkPhase(now, m_intervalOn, m_intervalOff);
    refreshColor();
    // For example, at now = 3000 with on = off = 750, 3000 mod 1500 = 0, which is below 750, so
    // the label is in the blink phase and next changes at 3750.
    return BlinkClock::nextPhaseChange(now, m_intervalOn, m_intervalOff);
}

void BlinkingLabel::refreshColor()
{
    const QColor color = m_blinking && m_inBlinkPhase ? m_blinkColor : fontColor();
    if (color == m_currentColor)
        return;
    m_currentColor = color;
    // update() is needed because painting reads the colour through textColor().
    update();
    Q_EMIT currentColorChanged(m_currentColor);
}
