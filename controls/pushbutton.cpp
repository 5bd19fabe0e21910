/*
 * Paints a classic button in four layers, each over the last: the face fill, the 3D edges, the
 * caption and the focus rectangle. It also adds Enter and Return as plain-key clicks on top of
 * QAbstractButton's own key handling. The caption area shrinks by the edge width and shifts one
 * pixel right and down while the button is held, so the text looks pushed in. Size hints come from
 * the caption's measured text plus padding.
 */
#include "controls/pushbutton.h"

#include "controls/classicpainting.h"
#include "controls/keychecks.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

namespace {
constexpr int HorizontalPadding = 12; // between the caption and the left or right edge
constexpr int VerticalPadding = 6; // between the caption and the top or bottom edge
constexpr int EdgeWidth = 2; // outer and inner 3D edge
constexpr int FocusInset = 4; // from the outside of the button to the focus rectangle
constexpr QPoint PressedShift { 1, 1 }; // the caption moves right and down while pressed
constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
} // namespace

PushButton::PushButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PushButton::PushButton(const QString &text, QWidget *parent)
    : PushButton(parent)
{
    setText(text);
}

void PushButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

int PushButton::accessKey() const
{
    // QKeySequence::mnemonic yields Alt plus the letter after "&", and key() drops the Alt,
    // leaving only the letter's key code.
    const QKeySequence mnemonic = QKeySequence::mnemonic(text());
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

QSize PushButton::sizeHint() const
{
    const QSize caption = fontMetrics().size(CaptionFlags, text());
    return { caption.width() + 2 * HorizontalPadding, caption.height() + 2 * VerticalPadding };
}

QSize PushButton::minimumSizeHint() const
{
    // Matching sizeHint means layouts never squeeze the button below its padded caption size.
    return sizeHint();
}

void PushButton::keyPressEvent(QKeyEvent *event)
{
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only an unmodified Enter or Return clicks, with the keypad flag ignored, so Ctrl+Enter and
    // similar fall through to QAbstractButton, which also handles Space.
    if (enterKey && KeyChecks::isPlain(event)) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFace(painter);
    ClassicPainting::drawButtonEdges(painter, rect(), isDown(),
        { .highlight = palette().color(QPalette::Light),
            .face = m_color,
            .shadow = palette().color(QPalette::Dark),
            .darkShadow = palette().color(QPalette::Shadow) });
    drawCaption(painter);
    drawFocusRect(painter);
}

void PushButton::drawFace(QPainter &painter) const
{
    painter.fillRect(rect(), m_color);
}

QRect PushButton::captionRect() const
{
    QRect area = rect().adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
    if (isDown())
        area.translate(PressedShift);
    return area;
}

void PushButton::drawCaption(QPainter &painter) const
{
    const QRect area = captionRect();
    painter.setFont(font());
    if (!isEnabled()) {
        // Engraved look of a disabled caption.
        painter.setPen(palette().color(QPalette::Light));
        // The dark copy drawn next at the unshifted area covers this one except for a light rim
        // below and to the right.
        painter.drawText(area.translated(1, 1), CaptionFlags, text());
        painter.setPen(palette().color(QPalette::Dark));
    } else {
        painter.setPen(Qt::black);
    }
    painter.drawText(area, CaptionFlags, text());
}

void PushButton::drawFocusRect(QPainter &painter) const
{
    if (hasFocus())
        ClassicPainting::drawFocusRect(
            painter, rect().adjusted(FocusInset, FocusInset, -FocusInset, -FocusInset), Qt::black);
}
