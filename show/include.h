#pragma once

#include <QPixmap>
#include <QString>

// One product of the comparison show: the line naming it with its size and
// shelf price, its price-per-gallon line, an optional remark and its picture.
struct TProductRecord
{
    QString Caption;
    QString PriceText;
    QString Remark;
    QPixmap Picture; // a share of the picture held by the window, not a copy
};
