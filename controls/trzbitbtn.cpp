/*
 * Paints a push button with a two-pixel 3D edge over a colour set by setColor, a centred caption
 * with a mnemonic, and a focus rectangle; a plain Return or Enter clicks it. QAbstractButton
 * supplies press tracking and the down state. paintEvent reads isDown to swap the edge colours and
 * to shift the caption one pixel right and down. The size hint is the caption's measure plus
 * padding, and the minimum hint is the same size.
 */
#include "controls/trzbitbtn.h"

#include "controls/classicpainting.h"
#include "controls/keychecks.h"
#include "controls/tbevel.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

namespace {
constexpr int HorizontalPadding = 12; // between the caption and the left or right edge
constexpr int VerticalPadding = 6; // between the caption and the top or bottom edge
constexpr int EdgeWidth = 2; // outer and inner 3D edge
constexpr int FocusInset = 4; // from the outside of the button to the focus rectangle
constexpr QPoint PressedShift { 1, 1 }; // the caption moves right and down while pressed
// TextShowMnemonic underlines the letter after an ampersand and hides the ampersand itself.
constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
} // namespace

TRzBitBtn::TRzBitBtn(QWidget *parent)
    : QAbstractButton(parent)
{
    // StrongFocus lets the button take focus by both Tab and click.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TRzBitBtn::TRzBitBtn(const QString &text, QWidget *parent)
    : TRzBitBtn(parent)
{
    setText(text);
}

void TRzBitBtn::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

int TRzBitBtn::accessKey() const
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(text());
    // Takes the first key of the mnemonic sequence without its modifier: "&Save" gives Qt::Key_S.
    // A text with no mnemonic gives 0.
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

QSize TRzBitBtn::sizeHint() const
{
    const QSize caption = fontMetrics().size(CaptionFlags, text());
    // A 50 x 16 caption gives a 74 x 28 hint.
    return { caption.width() + 2 * HorizontalPadding, caption.height() + 2 * VerticalPadding };
}

QSize TRzBitBtn::minimumSizeHint() const
{
    // The button never asks to be smaller than its whole caption with padding.
    return sizeHint();
}

void TRzBitBtn::keyPressEvent(QKeyEvent *event)
{
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return or Enter rejected by isPlain, and every other key, go to QAbstractButton, which
    // handles Space.
    if (enterKey && KeyChecks::isPlain(event)) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TRzBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFace(painter);
    drawEdges(painter);
    drawCaption(painter);
    drawFocusRect(painter);
}

void TRzBitBtn::drawFace(QPainter &painter) const
{
    painter.fillRect(rect(), m_color);
}

void TRzBitBtn::drawEdges(QPainter &painter) const
{
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor darkShadow = palette().color(QPalette::Shadow);
    const QRect outer = rect();
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // Pressed, each pair of edge colours is swapped, so the edge reads as sunk rather than raised.
    if (isDown()) {
        TBevel::drawFrame(painter, outer, darkShadow, highlight);
        TBevel::drawFrame(painter, inner, shadow, m_color);
    } else {
        TBevel::drawFrame(painter, outer, highlight, darkShadow);
        TBevel::drawFrame(painter, inner, m_color, shadow);
    }
}

QRect TRzBitBtn::captionRect() const
{
    // Inside both edge pixels: a 75 x 23 button gives a 71 x 19 caption area.
    QRect area = rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
    if (isDown())
        area.translate(PressedShift);
    return area;
}

void TRzBitBtn::drawCaption(QPainter &painter) const
{
    const QRect area = captionRect();
    painter.setFont(font());
    // A light copy one pixel right and down sits under the dark caption, so a disabled caption
    // looks engraved.
    if (!isEnabled()) {
        // Engraved look of a disabled caption.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(area.translated(1, 1), CaptionFlags, text());
        painter.setPen(palette().color(QPalette::Dark));
    } else {
        // Enabled captions are always black, whatever the palette says.
        painter.setPen(Qt::black);
    }
    painter.drawText(area, CaptionFlags, text());
}

void TRzBitBtn::drawFocusRect(QPainter &painter) const
{
    // Drawn last, over the caption, 4 pixels in from every side.
    if (hasFocus())
        ClassicPainting::drawFocusRect(
            painter, rect().adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset), Qt::black);
}
