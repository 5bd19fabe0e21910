#pragma once

#include "controls/textlabel.h"

// A label whose text colour can blink between its font colour and a blink colour.
//
// All blinking labels follow the shared BlinkClock, so they change colour
// together. A label that starts blinking keeps its font colour until the
// clock next enters the blink phase.
class BlinkingLabel : public TextLabel
{
    Q_OBJECT
    Q_PROPERTY(bool blinking READ blinking WRITE setBlinking)
    Q_PROPERTY(QColor blinkColor READ blinkColor WRITE setBlinkColor)
    Q_PROPERTY(int blinkIntervalOn READ blinkIntervalOn WRITE setBlinkIntervalOn)
    Q_PROPERTY(int blinkIntervalOff READ blinkIntervalOff WRITE setBlinkIntervalOff)
    Q_PROPERTY(QColor currentColor READ currentColor NOTIFY currentColorChanged)

public:
    static constexpr int DefaultBlinkInterval = 750;

    explicit BlinkingLabel(QWidget *parent = nullptr);
    explicit BlinkingLabel(const QString &text, QWidget *parent = nullptr);
    ~BlinkingLabel() override;

    bool blinking() const { return m_blinking; }
    void setBlinking(bool blinking);

    QColor blinkColor() const { return m_blinkColor; }
    void setBlinkColor(const QColor &color);

    // Milliseconds in the blink colour per cycle; negative values count as 0.
    int blinkIntervalOn() const { return m_intervalOn; }
    void setBlinkIntervalOn(int milliseconds);

    // Milliseconds in the font colour per cycle; negative values count as 0.
    int blinkIntervalOff() const { return m_intervalOff; }
    void setBlinkIntervalOff(int milliseconds);

    // The colour the text is drawn in now.
    QColor currentColor() const { return m_currentColor; }

Q_SIGNALS:
    void currentColorChanged(const QColor &color);

protected:
    QColor textColor() const override;

private:
    void followClock();
    qint64 step(qint64 now);
    void refreshColor();

    bool m_blinking = false;
    QColor m_blinkColor = Qt::red;
    int m_intervalOn = DefaultBlinkInterval;
    int m_intervalOff = DefaultBlinkInterval;
    qint64 m_blinkFrom = 0; // clock time of the first blink phase this label shows
    bool m_inBlinkPhase = false;
    QColor m_currentColor;
};
