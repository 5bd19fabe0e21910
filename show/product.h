#pragma once

#include <QPixmap>
#include <QString>

// One product of the comparison show: the line naming it with its size and
// shelf price, its price-per-gallon line, an optional remark and its picture.
struct Product
{
    QString caption;
    QString pricePerGallon;
    QString remark;
    QPixmap picture; // a share of the picture held by the window, not a copy
};
