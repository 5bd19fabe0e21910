/*
 * Checks QT_SCALE_FACTOR before Qt reads it, and removes it with a warning unless it parses as a
 * finite number within the allowed range.
 */
#include "platform/scalefactor.h"

#include <QByteArray>
#include <QtGlobal>
#include <cmath>
#include <cstdio>

namespace {
constexpr const char *Variable = "QT_SCALE_FACTOR";

bool usable(const QByteArray &value)
{
    bool number = false;
    // Surrounding whitespace is ignored, so " 1.5 " is usable while "0" or "9" falls outside 0.5
    // to 8.
    const double factor = value.trimmed().toDouble(&number);
    return number && std::isfinite(factor) && factor >= ScaleFactor::Lowest
        && factor <= ScaleFactor::Highest;
}
} // namespace

void ScaleFactor::dropUnusable()
{
    if (!qEnvironmentVariableIsSet(Variable))
        return;
    const QByteArray value = qgetenv(Variable);
    if (usable(value))
        return;
    std::fprintf(stderr,
        "tollvane: ignoring %s=\"%s\": a scale factor is a number from %g to %g.\n", Variable,
        value.constData(), Lowest, Highest);
    qunsetenv(Variable);
}
