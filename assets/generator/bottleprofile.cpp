/*
 * Smooths (height, half-width) knots into a densely sampled right-hand outline by Catmull-Rom
 * interpolation. It then mirrors that outline about the centre into a closed path, or interpolates
 * linearly along it to read off a half-width. Each call recomputes the samples.
 */
#include "bottleprofile.h"

#include <algorithm>

namespace {

constexpr int StepsPerSpan = 12;

} // namespace

BottleProfile::BottleProfile(qreal centreX, const QList<QPointF> &knots)
    : m_centreX(centreX)
    , m_knots(knots)
{
    Q_ASSERT(m_knots.size() >= 2);
}

QList<QPointF> BottleProfile::rightSide() const
{
    // Uniform Catmull-Rom through (centre + half-width, y).
    QList<QPointF> points;
    const auto knot = [this](qsizetype i) {
        // Clamping makes the end knots their own outer neighbours, so the curve still runs through
        // the first and the last knot.
        const QPointF k = m_knots[std::clamp<qsizetype>(i, 0, m_knots.size() - 1)];
        return QPointF(m_centreX + k.y(), k.x());
    };
    for (qsizetype i = 0; i + 1 < m_knots.size(); ++i) {
        const QPointF p0 = knot(i - 1), p1 = knot(i), p2 = knot(i + 1), p3 = knot(i + 2);
        for (int s = 0; s < StepsPerSpan; ++s) {
            const qreal t = qreal(s) / StepsPerSpan;
            const qreal t2 = t * t, t3 = t2 * t;
            points.append(0.5
                * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2
                    + (-p0 + 3 * p1 - 3 * p2 + p3) * t3));
        }
    }
    // Inside the loop t never reaches 1, so the last knot is appended here. With 3 knots that
    // gives 2 × 12 + 1 = 25 points.
    points.append(knot(m_knots.size() - 1));
    return points;
}

QPainterPath BottleProfile::path() const
{
    const QList<QPointF> right = rightSide();
    QPainterPath outline;
    outline.moveTo(2 * m_centreX - right.constFirst().x(), right.constFirst().y());
    for (const QPointF &point : right)
        outline.lineTo(point);
    for (auto it = right.crbegin(); it != right.crend(); ++it)
        outline.lineTo(2 * m_centreX - it->x(), it->y());
    outline.closeSubpath();
    return outline;
}

qreal BottleProfile::halfWidthAt(qreal y) const
{
    const QList<QPointF> right = rightSide();
    for (qsizetype i = 0; i + 1 < right.size(); ++i) {
        const QPointF a = right[i], b = right[i + 1];
        if ((y >= a.y() && y <= b.y()) || (y <= a.y() && y >= b.y())) {
            // A flat segment would divide by zero, so its first point is used instead.
            const qreal t = qFuzzyCompare(a.y(), b.y()) ? 0.0 : (y - a.y()) / (b.y() - a.y());
            return a.x() + (b.x() - a.x()) * t - m_centreX;
        }
    }
    return 0.0;
}
