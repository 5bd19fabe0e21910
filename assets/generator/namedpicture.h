#pragma once

#include <QImage>
#include <QString>

// One generated picture and the name its file is saved under.
struct NamedPicture
{
    QString name;
    QImage image;
};
