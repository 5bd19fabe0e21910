#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

// The outline of a round container seen from the side, given as half-widths
// at a few heights and smoothed into a symmetric path.
class BottleProfile
{
public:
    // Each knot is (height y, half-width); heights increase downward.
    BottleProfile(qreal centreX, const QList<QPointF> &knots);

    QPainterPath path() const;
    // The half-width at height `y`, read off the smoothed outline.
    qreal halfWidthAt(qreal y) const;
    qreal centreX() const { return m_centreX; }

private:
    // The right-hand outline, densely sampled from top to bottom.
    QList<QPointF> rightSide() const;

    qreal m_centreX = 0.0;
    QList<QPointF> m_knots;
};
