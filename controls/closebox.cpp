#include "controls/closebox.h"

#include "controls/classicpainting.h"
#include "controls/namedcolors.h"

#include <QPainter>

using namespace NamedColors;

namespace {
constexpr QSize CrossSize { 8, 7 }; // the cross's box, in whole pixels
constexpr int CrossStrokes = 2; // pixels side by side in each stroke
constexpr QPoint CrossPressedShift { 1, 1 }; // the cross moves right and down while pressed
} // namespace

CloseBox::CloseBox(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Size);
}

void CloseBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Silver);
    ClassicPainting::drawButtonEdges(painter, rect(), isDown(),
        { .highlight = Highlight3D, .face = Silver, .shadow = Shadow3D, .darkShadow = Black });
    drawCross(painter);
}

// Two diagonals of whole pixels, each two pixels wide, as the classic close
// box has them: crisp at any size, with no antialiasing.
void CloseBox::drawCross(QPainter &painter) const
{
    QPoint corner((width() - CrossSize.width()) / 2, (height() - CrossSize.height()) / 2);
    if (isDown())
        corner += CrossPressedShift;
    const int lastRow = CrossSize.height() - 1;
    const int lastColumn = CrossSize.width() - CrossStrokes;
    for (int row = 0; row <= lastRow; ++row) {
        const int across = row * lastColumn / lastRow;
        const QSize stroke(CrossStrokes, 1);
        painter.fillRect(QRect(corner + QPoint(across, row), stroke), Black);
        painter.fillRect(QRect(corner + QPoint(lastColumn - across, row), stroke), Black);
    }
}
