/*
 * A click is an armed left press followed by a left release inside the area, and each release
 * disarms the tracker.
 */
#include "controls/clicktracker.h"

#include <QMouseEvent>
#include <QRect>

void ClickTracker::press(const QMouseEvent &event)
{
    if (event.button() == Qt::LeftButton)
        m_armed = true;
}

bool ClickTracker::release(const QMouseEvent &event, const QRect &area)
{
    if (event.button() != Qt::LeftButton || !m_armed)
        return false;
    m_armed = false;
    return area.contains(event.position().toPoint());
}
