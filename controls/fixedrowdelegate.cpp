/*
 * Keeps the style's width for each item but fixes its height, with heights below 1 raised to 1.
 */
#include "controls/fixedrowdelegate.h"

#include <algorithm>

FixedRowDelegate::FixedRowDelegate(int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(std::max(rowHeight, 1))
{ }

QSize FixedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight);
}
