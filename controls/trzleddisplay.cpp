#include "controls/trzleddisplay.h"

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

TRzLEDDisplay::TRzLEDDisplay(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRzLEDDisplay::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Screen readers read the display's text as its value.
    setAccessibleDescription(caption);
    update();
}

void TRzLEDDisplay::setDisplayCells(int cells)
{
    cells = std::max(cells, 1);
    if (cells == m_displayCells)
        return;
    m_displayCells = cells;
    updateGeometry();
    update();
}

void TRzLEDDisplay::setSegOnColor(const QColor &color)
{
    if (color == m_segOnColor)
        return;
    m_segOnColor = color;
    update();
}

void TRzLEDDisplay::setSegOffColor(const QColor &color)
{
    if (color == m_segOffColor)
        return;
    m_segOffColor = color;
    update();
}

void TRzLEDDisplay::setBackColor(const QColor &color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void TRzLEDDisplay::setSegSpacing(int spacing)
{
    spacing = std::max(spacing, 0);
    if (spacing == m_segSpacing)
        return;
    m_segSpacing = spacing;
    updateGeometry();
    update();
}

QRect TRzLEDDisplay::cellRect(int index) const
{
    if (index < 0 || index >= m_displayCells)
        return {};
    // The right-hand margin is whatever the whole-pixel cells leave over.
    const int gaps = m_segSpacing * (m_displayCells - 1);
    const int cellWidth = (width() - Margin - gaps) / m_displayCells;
    const int cellHeight = height() - 2 * Margin;
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};
    return QRect(Margin + index * (cellWidth + m_segSpacing), Margin, cellWidth, cellHeight);
}

QSize TRzLEDDisplay::sizeHint() const
{
    // The left margin, the cells and the gaps between them, and a pixel's
    // edge on the right: 89 x 30 for four cells at a spacing of 2.
    const int cells = m_displayCells * HintCellWidth + m_segSpacing * (m_displayCells - 1);
    return QSize(Margin + cells + HintRightEdge, HintHeight);
}

void TRzLEDDisplay::paintEvent(QPaintEvent *)
{
    QPixmap frame(size() * devicePixelRatioF());
    frame.setDevicePixelRatio(devicePixelRatioF());
    frame.fill(m_backColor);
    {
        QPainter composer(&frame);
        drawCells(composer);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, frame);
}

void TRzLEDDisplay::drawCells(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_displayCells; ++i) {
        const QRect cell = cellRect(i);
        if (!cell.isEmpty())
            drawCell(painter, cell, i < m_caption.size() ? m_caption.at(i) : QChar(u' '));
    }
}

void TRzLEDDisplay::drawCell(QPainter &painter, const QRect &cell, QChar character) const
{
    const int stroke = std::max(cell.width() / CellWidthPerStroke, MinimumStroke);
    const LedSegments::Segments lit = LedSegments::litBy(character);
    for (const LedSegments::Segment segment : LedSegments::Strokes) {
        painter.setBrush(lit.testFlag(segment) ? m_segOnColor : m_segOffColor);
        painter.drawPolygon(LedSegments::shape(segment, cell, stroke, m_segSpacing));
    }
    if (lit.testFlag(LedSegments::Dot)) {
        painter.setBrush(m_segOnColor);
        painter.drawPolygon(LedSegments::shape(LedSegments::Dot, cell, stroke, m_segSpacing));
    }
}
