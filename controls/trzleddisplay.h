#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A row of alphanumeric LED cells showing a caption one character per cell.
//
// Cells sit inside a 2-pixel margin, segSpacing pixels apart; cell i shows
// the caption's i-th character from the left, without alignment or padding,
// and characters beyond the last cell are not shown. The whole display is
// composed off screen and copied in one piece.
class TRzLEDDisplay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int displayCells READ displayCells WRITE setDisplayCells)
    Q_PROPERTY(QColor segOnColor READ segOnColor WRITE setSegOnColor)
    Q_PROPERTY(QColor segOffColor READ segOffColor WRITE setSegOffColor)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(int segSpacing READ segSpacing WRITE setSegSpacing)

public:
    static constexpr int Margin = 2;

    explicit TRzLEDDisplay(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    int displayCells() const { return m_displayCells; }
    // At least one cell is always shown.
    void setDisplayCells(int cells);

    QColor segOnColor() const { return m_segOnColor; }
    void setSegOnColor(const QColor &color);

    QColor segOffColor() const { return m_segOffColor; }
    void setSegOffColor(const QColor &color);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color);

    int segSpacing() const { return m_segSpacing; }
    void setSegSpacing(int spacing);

    // Cell `index` in widget coordinates; empty for an index outside the row.
    QRect cellRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCells(QPainter &painter) const;
    void drawCell(QPainter &painter, const QRect &cell, QChar character) const;

    QString m_caption;
    int m_displayCells = 4;
    QColor m_segOnColor = QColor(0, 255, 0);
    QColor m_segOffColor = QColor(0, 0, 0);
    QColor m_backColor = QColor(0, 0, 0);
    int m_segSpacing = 2;
};
