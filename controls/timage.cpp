#include "controls/timage.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{ }

void TImage::setPicture(const QPixmap &picture)
{
    // QPixmap is implicitly shared: the caller's pixmap is never changed.
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    adjustToPicture();
    update();
}

void TImage::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustToPicture();
    update();
}

QSize TImage::sizeHint() const
{
    return m_picture.isNull() ? QSize(0, 0) : pictureSize();
}

QSize TImage::pictureSize() const
{
    return m_picture.deviceIndependentSize().toSize();
}

void TImage::adjustToPicture()
{
    updateGeometry();
    if (m_autoSize && !m_picture.isNull())
        resize(pictureSize());
    updateOpacity();
}

void TImage::updateOpacity()
{
    // A picture without alpha that covers the whole widget paints every
    // pixel, so Qt need not draw what lies beneath it first.
    const bool covers = !m_picture.isNull() && !m_picture.hasAlphaChannel()
        && QRect(QPoint(0, 0), pictureSize()).contains(rect());
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void TImage::resizeEvent(QResizeEvent *event)
{
    updateOpacity();
    QWidget::resizeEvent(event);
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPicture(painter);
}

void TImage::drawPicture(QPainter &painter) const
{
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    m_clicks.press(*event);
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clicks.release(*event, rect()))
        Q_EMIT clicked();
}

void TImage::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is not a new click.
    m_clicks.cancel();
}
