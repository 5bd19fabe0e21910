#include "controls/picture.h"

#include <QMouseEvent>
#include <QPainter>

Picture::Picture(QWidget *parent)
    : QWidget(parent)
{ }

void Picture::setPicture(const QPixmap &picture)
{
    // QPixmap is implicitly shared: the caller's pixmap is never changed.
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = picture;
    adjustToPicture();
    update();
}

void Picture::setAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    adjustToPicture();
    update();
}

QSize Picture::sizeHint() const
{
    return m_picture.isNull() ? QSize(0, 0) : pictureSize();
}

QSize Picture::pictureSize() const
{
    return m_picture.deviceIndependentSize().toSize();
}

void Picture::adjustToPicture()
{
    updateGeometry();
    if (m_autoSize && !m_picture.isNull())
        resize(pictureSize());
    updateOpacity();
}

void Picture::updateOpacity()
{
    // A picture without alpha that covers the whole widget paints every
    // pixel, so Qt need not draw what lies beneath it first.
    const bool covers = !m_picture.isNull() && !m_picture.hasAlphaChannel()
        && QRect(QPoint(0, 0), pictureSize()).contains(rect());
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void Picture::resizeEvent(QResizeEvent *event)
{
    updateOpacity();
    QWidget::resizeEvent(event);
}

void Picture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPicture(painter);
}

void Picture::drawPicture(QPainter &painter) const
{
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
}

void Picture::mousePressEvent(QMouseEvent *event)
{
    m_clicks.press(*event);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clicks.release(*event, rect()))
        Q_EMIT clicked();
}

void Picture::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click is not a new click.
    m_clicks.cancel();
}
