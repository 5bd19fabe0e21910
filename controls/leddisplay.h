#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

// A row of alphanumeric LED cells showing a caption one character per cell.
//
// Cells sit inside a 2-pixel margin, cellSpacing pixels apart; cell i shows
// the caption's i-th character from the left, without alignment or padding,
// and characters beyond the last cell are not shown. The whole display is
// composed off screen and copied in one piece.
class LedDisplay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int cellCount READ cellCount WRITE setCellCount)
    Q_PROPERTY(QColor litColor READ litColor WRITE setLitColor)
    Q_PROPERTY(QColor unlitColor READ unlitColor WRITE setUnlitColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(int cellSpacing READ cellSpacing WRITE setCellSpacing)

public:
    static constexpr int Margin = 2;

    explicit LedDisplay(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    int cellCount() const { return m_cellCount; }
    // At least one cell is always shown.
    void setCellCount(int cells);

    QColor litColor() const { return m_litColor; }
    void setLitColor(const QColor &color);

    QColor unlitColor() const { return m_unlitColor; }
    void setUnlitColor(const QColor &color);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    int cellSpacing() const { return m_cellSpacing; }
    void setCellSpacing(int spacing);

    // Cell `index` in widget coordinates; empty for an index outside the row.
    QRect cellRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCells(QPainter &painter) const;
    void drawCell(QPainter &painter, const QRect &cell, QChar character) const;

    QString m_caption;
    int m_cellCount = 4;
    QColor m_litColor = QColor(0, 255, 0);
    QColor m_unlitColor = QColor(0, 0, 0);
    QColor m_backgroundColor = QColor(0, 0, 0);
    int m_cellSpacing = 2;
};
