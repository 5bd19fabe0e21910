/*
 * Paints one text over an opaque window-coloured fill and sizes the widget to it when auto-sized.
 * Setters compare against the stored value and return early on no change; text, auto-size and font
 * changes re-measure through adjustToText. The hint and the painting both take their alignment and
 * wrapping from textFlags, so a label wraps only when it is fixed and wordWrap is set. A
 * ClickTracker collects presses and releases, and clicked is emitted when a release over the
 * label's rectangle completes a click.
 */
#include "controls/tlabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TLabel::TLabel(QWidget *parent)
    : QWidget(parent)
{
    // The fill in drawBackground covers every pixel, so the area beneath need not be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Gives even an empty label its measured size from the start.
    adjustToText();
}

TLabel::TLabel(const QString &text, QWidget *parent)
    : TLabel(parent)
{
    setText(text);
}

void TLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    adjustToText();
    update();
}

void TLabel::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustToText();
    update();
}

void TLabel::setWordWrap(bool wordWrap)
{
    if (wordWrap == m_wordWrap)
        return;
    m_wordWrap = wordWrap;
    // Wrapping changes only the height hint; the label's own size is left to its layout or owner.
    updateGeometry();
    update();
}

void TLabel::setFontColor(const QColor &color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
    Q_EMIT fontColorChanged(m_fontColor);
}

QSize TLabel::sizeHint() const
{
    // Auto-size wins over wrapping. A fixed wrapping label reports its present width and the
    // height of its text wrapped to that width.
    if (m_autoSize || !m_wordWrap)
        return singleLineSize();
    const QRect wrapped
        = fontMetrics().boundingRect(QRect(0, 0, width(), QWIDGETSIZE_MAX), textFlags(), m_text);
    return { width(), wrapped.height() };
}

QColor TLabel::textColor() const
{
    return m_fontColor;
}

QSize TLabel::singleLineSize() const
{
    const QFontMetrics metrics = fontMetrics();
    return { metrics.horizontalAdvance(m_text), metrics.height() };
}

int TLabel::textFlags() const
{
    // No mnemonic flag: an "&" in the text is an ordinary character.
    int flags = Qt::AlignLeft | Qt::AlignTop;
    // Auto-sized labels stay on one line, matching singleLineSize.
    if (m_wordWrap && !m_autoSize)
        flags |= Qt::TextWordWrap;
    return flags;
}

void TLabel::adjustToText()
{
    updateGeometry();
    // resize() sets the geometry at once, even while the label is hidden,
    // so width() reads the new width straight after setText().
    if (m_autoSize)
        resize(singleLineSize());
}

void TLabel::changeEvent(QEvent *event)
{
    // Re-measured first, so the base class and any later handler see the new size.
    if (event->type() == QEvent::FontChange)
        adjustToText();
    QWidget::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawBackground(painter);
    drawText(painter);
}

void TLabel::drawBackground(QPainter &painter) const
{
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void TLabel::drawText(QPainter &painter) const
{
    // Nothing to draw over the already filled background.
    if (m_text.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(rect(), textFlags(), m_text);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    // The tracker decides whether the later release completes a click.
    m_clicks.press(*event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clicks.release(*event, rect()))
        Q_EMIT clicked();
}

void TLabel::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is not a new click.
    m_clicks.cancel();
}
