#include "controls/fixedrowdelegate.h"

#include <algorithm>

FixedRowDelegate::FixedRowDelegate(int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(std::max(rowHeight, 1))
{ }

void FixedRowDelegate::setRowHeight(int pixels)
{
    pixels = std::max(pixels, 1);
    if (pixels == m_rowHeight)
        return;
    m_rowHeight = pixels;
    // Views lay their rows out again on this signal.
    Q_EMIT sizeHintChanged(QModelIndex());
}

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight);
}
