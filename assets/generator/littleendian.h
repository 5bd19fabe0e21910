#pragma once

#include <QByteArray>
#include <QtGlobal>

// Appends integers to a file being written, least significant byte first, as
// the ICO and WAVE formats store them.
namespace littleendian {

void putU16(QByteArray &bytes, quint16 value);
void putU32(QByteArray &bytes, quint32 value);

} // namespace littleendian
