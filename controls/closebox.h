#pragma once

#include <QAbstractButton>

// The close box of a title bar of the window's own: a small classic 3D
// button with a cross, pressed with the mouse only (it never takes the
// focus).
class CloseBox : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr QSize Size { 16, 14 };

    explicit CloseBox(QWidget *parent = nullptr);

    QSize sizeHint() const override { return Size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCross(QPainter &painter) const;
};
