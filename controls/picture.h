#pragma once

#include "controls/clicktracker.h"

#include <QPixmap>
#include <QWidget>

// A picture drawn at its own size from the top-left corner.
//
// With autoSize on, setting a picture resizes the widget at once to the
// picture's size, keeping its top-left corner; an empty picture leaves the
// size as it is and draws nothing.
class Picture : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit Picture(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A left-button press and release over the image.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QSize pictureSize() const;
    void adjustToPicture();
    void updateOpacity();
    void drawPicture(QPainter &painter) const;

    QPixmap m_picture;
    bool m_autoSize = true;
    ClickTracker m_clicks;
};
