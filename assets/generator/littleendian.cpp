/*
 * Each helper converts the value with qToLittleEndian into a stack buffer and appends exactly its
 * 2 or 4 bytes.
 */
#include "littleendian.h"

#include <QtEndian>

namespace littleendian {

void putU16(QByteArray &bytes, quint16 value)
{
    char raw[sizeof value];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof raw);
}

void putU32(QByteArray &bytes, quint32 value)
{
    char raw[sizeof value];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof raw);
}

} // namespace littleendian
