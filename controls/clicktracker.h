#pragma once

class QMouseEvent;
class QRect;

// Turns a left-button press and the matching release over a widget into one click.
class ClickTracker
{
public:
    // Arms on a left-button press; other buttons leave it as it is.
    void press(const QMouseEvent &event);
    // True when this release ends an armed press inside `area` (widget coordinates).
    bool release(const QMouseEvent &event, const QRect &area);
    // Forgets a press in progress.
    void cancel() { m_armed = false; }

private:
    bool m_armed = false;
};
