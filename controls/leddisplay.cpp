#include "controls/leddisplay.h"

#include "controls/ledsegments.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {
// A cell of the hinted size holds a 20 x 26 pixel character.
constexpr int HintCellWidth = 20;
constexpr int HintHeight = 30;
constexpr int HintRightEdge = 1;
// Strokes are about a sixth of the cell's width thick.
constexpr int CellWidthPerStroke = 6;
constexpr int MinimumStroke = 1;
} // namespace

LedDisplay::LedDisplay(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedDisplay::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Screen readers read the display's text as its value.
    setAccessibleDescription(caption);
    update();
}

void LedDisplay::setCellCount(int cells)
{
    cells = std::max(cells, 1);
    if (cells == m_cellCount)
        return;
    m_cellCount = cells;
    updateGeometry();
    update();
}

void LedDisplay::setLitColor(const QColor &color)
{
    if (color == m_litColor)
        return;
    m_litColor = color;
    update();
}

void LedDisplay::setUnlitColor(const QColor &color)
{
    if (color == m_unlitColor)
        return;
    m_unlitColor = color;
    update();
}

void LedDisplay::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void LedDisplay::setCellSpacing(int spacing)
{
    spacing = std::max(spacing, 0);
    if (spacing == m_cellSpacing)
        return;
    m_cellSpacing = spacing;
    updateGeometry();
    update();
}

QRect LedDisplay::cellRect(int index) const
{
    if (index < 0 || index >= m_cellCount)
        return {};
    // The right-hand margin is whatever the whole-pixel cells leave over.
    const int gaps = m_cellSpacing * (m_cellCount - 1);
    const int cellWidth = (width() - Margin - gaps) / m_cellCount;
    const int cellHeight = height() - 2 * Margin;
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};
    return QRect(Margin + index * (cellWidth + m_cellSpacing), Margin, cellWidth, cellHeight);
}

QSize LedDisplay::sizeHint() const
{
    // The left margin, the cells and the gaps between them, and a pixel's
    // edge on the right: 89 x 30 for four cells at a spacing of 2.
    const int cells = m_cellCount * HintCellWidth + m_cellSpacing * (m_cellCount - 1);
    return QSize(Margin + cells + HintRightEdge, HintHeight);
}

void LedDisplay::paintEvent(QPaintEvent *)
{
    QPixmap frame(size() * devicePixelRatioF());
    frame.setDevicePixelRatio(devicePixelRatioF());
    frame.fill(m_backgroundColor);
    {
        QPainter composer(&frame);
        drawCells(composer);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame);
}

void LedDisplay::drawCells(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_cellCount; ++i) {
        const QRect cell = cellRect(i);
        if (!cell.isEmpty())
            drawCell(painter, cell, i < m_caption.size() ? m_caption.at(i) : QChar(u' '));
    }
}

void LedDisplay::drawCell(QPainter &painter, const QRect &cell, QChar character) const
{
    const int stroke = std::max(cell.width() / CellWidthPerStroke, MinimumStroke);
    const LedSegments::Segments lit = LedSegments::litBy(character);
    for (const LedSegments::Segment segment : LedSegments::Strokes) {
        painter.setBrush(lit.testFlag(segment) ? m_litColor : m_unlitColor);
        painter.drawPolygon(LedSegments::shape(segment, cell, stroke, m_cellSpacing));
    }
    if (lit.testFlag(LedSegments::Dot)) {
        painter.setBrush(m_litColor);
        painter.drawPolygon(LedSegments::shape(LedSegments::Dot, cell, stroke, m_cellSpacing));
    }
}
