#pragma once

#include <QWidget>

class QColor;
class QPainter;

// Decorative 1-pixel lines: a 3D box frame or a 3D rule along the top.
//
// Lines are drawn in the palette's QPalette::Light (3D highlight) and
// QPalette::Dark (3D shadow) colours; nothing else is painted, and the
// bevel lets every mouse event through to what lies beneath it.
class Bevel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Shape shape READ shape WRITE setShape)
    Q_PROPERTY(Style style READ style WRITE setStyle)

public:
    enum class Shape { Box, TopLine };
    Q_ENUM(Shape)
    enum class Style { Raised, Lowered };
    Q_ENUM(Style)

    explicit Bevel(QWidget *parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);

    Style style() const { return m_style; }
    void setStyle(Style style);

    QSize sizeHint() const override;

    // Frames `rect` 1 pixel wide: `topLeft` along the left and top edges,
    // `bottomRight` along the right and bottom edges, which own both the
    // bottom-left and the top-right corner pixels.
    static void drawFrame(
        QPainter &painter, const QRect &rect, const QColor &topLeft, const QColor &bottomRight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor firstColor() const;
    QColor secondColor() const;
    void drawBox(QPainter &painter) const;
    void drawTopLine(QPainter &painter) const;

    Shape m_shape = Shape::Box;
    Style m_style = Style::Lowered;
};
