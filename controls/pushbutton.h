#pragma once

#include "controls/namedcolors.h"

#include <QAbstractButton>
#include <QColor>

// A push button with a classic 3D face and a centred caption.
//
// The caption's "&" marks the access key (Alt+letter), which is drawn
// underlined. Enter, Return and Space click the button while it has the
// focus. Edges use the palette's QPalette::Light (3D highlight),
// QPalette::Dark (3D shadow) and QPalette::Shadow (3D dark shadow) colours.
class PushButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit PushButton(QWidget *parent = nullptr);
    explicit PushButton(const QString &text, QWidget *parent = nullptr);

    // The colour of the button's face.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The letter key that the caption's "&" marks (Qt::Key_C for "&Close"),
    // or 0 when the caption has none.
    int accessKey() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect captionRect() const;
    void drawFace(QPainter &painter) const;
    void drawCaption(QPainter &painter) const;
    void drawFocusRect(QPainter &painter) const;

    QColor m_color = NamedColors::Silver;
};
