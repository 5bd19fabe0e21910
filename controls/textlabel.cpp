/*
 * Paints one text over an opaque fill in the window colour and keeps the widget's size in step
 * with that text. Each setter returns early on an unchanged value; otherwise it stores the value
 * and asks for a repaint. Changes to the text, the auto-size flag and the font all go through
 * adjustToText, which resizes an auto-sized label to its one-line measure. sizeHint and painting
 * share textFlags, so wrapping only ever applies to a fixed label with wordWrap on. Presses and
 * releases go to a ClickTracker, and clicked is emitted when the release it reports falls over the
 * label's rectangle.
 */
#include "controls/textlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TextLabel::TextLabel(QWidget *parent)
    : QWidget(parent)
{
    // drawBackground fills every pixel, so Qt need not clear what lies beneath the label first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An empty auto-sized label gets its one-line size at once: zero width and one line's height.
    adjustToText();
}

TextLabel::TextLabel(const QString &text, QWidget *parent)
    : TextLabel(parent)
{
    setText(text);
}

void TextLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    adjustToText();
    update();
}

void TextLabel::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustToText();
    update();
}

void TextLabel::setWordWrap(bool wordWrap)
{
    if (wordWrap == m_wordWrap)
        return;
    m_wordWrap = wordWrap;
    // Only the hint changes, because wrapping never resizes the label itself.
    updateGeometry();
    update();
}

void TextLabel::setFontColor(const QColor &color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
    // Emitted only after a real change, never for a repeated colour.
    Q_EMIT fontColorChanged(m_fontColor);
}

QSize TextLabel::sizeHint() const
{
    // An auto-sized label never wraps, so its hint is the one-line measure. A fixed wrapping label
    // keeps its current width and asks for the height its wrapped lines need.
    if (m_autoSize || !m_wordWrap)
        return singleLineSize();
    const QRect wrapped
        = fontMetrics().boundingRect(QRect(0, 0, width(), QWIDGETSIZE_MAX), textFlags(), m_text);
    return { width(), wrapped.height() };
}

QColor TextLabel::textColor() const
{
    return m_fontColor;
}

QSize TextLabel::singleLineSize() const
{
    const QFontMetrics metrics = fontMetrics();
    return { metrics.horizontalAdvance(m_text), metrics.height() };
}

int TextLabel::textFlags() const
{
    // No mnemonic flag: an "&" in the text is an ordinary character.
    int flags = Qt::AlignLeft | Qt::AlignTop;
    // Wrapping is kept out of auto-sized labels, whose width is always the one-line width.
    if (m_wordWrap && !m_autoSize)
        flags |= Qt::TextWordWrap;
    return flags;
}

void TextLabel::adjustToText()
{
    updateGeometry();
    // resize() sets the geometry at once, even while the label is hidden,
    // so width() reads the new width straight after setText().
    if (m_autoSize)
        resize(singleLineSize());
}

void TextLabel::changeEvent(QEvent *event)
{
    // The font is re-measured before the base class handles the event, so an auto-sized label
    // already has its new size.
    if (event->type() == QEvent::FontChange)
        adjustToText();
    QWidget::changeEvent(event);
}

void TextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBackground(painter);
    drawText(painter);
}

void TextLabel::drawBackground(QPainter &painter) const
{
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void TextLabel::drawText(QPainter &painter) const
{
    // The background is already filled, so an empty text needs nothing more.
    if (m_text.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(rect(), textFlags(), m_text);
}

void TextLabel::mousePressEvent(QMouseEvent *event)
{
    m_clicks.press(*event);
}

void TextLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clicks.release(*event, rect()))
        Q_EMIT clicked();
}

void TextLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is not a new click.
    m_clicks.cancel();
}
