#pragma once

#include <QStyledItemDelegate>

// An item delegate that gives every row the same height in pixels, whatever
// the font.
class FixedRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_PROPERTY(int rowHeight READ rowHeight CONSTANT)

public:
    explicit FixedRowDelegate(int rowHeight, QObject *parent = nullptr);

    int rowHeight() const { return m_rowHeight; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_rowHeight = 0;
};
