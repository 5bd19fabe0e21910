#pragma once

#include <QColor>
#include <QWidget>

// A container filled with one colour inside a raised 1-pixel edge.
//
// The fill colour is the palette's QPalette::Window colour, so setting
// either one sets both, and child labels that fill with their window
// colour blend into the panel. The edge uses QPalette::Light (3D highlight)
// on the left and top and QPalette::Dark (3D shadow) on the right and bottom.
class Panel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit Panel(QWidget *parent = nullptr);

    QColor color() const { return palette().color(QPalette::Window); }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawFill(QPainter &painter) const;
    void drawEdge(QPainter &painter) const;
};
