/*
 * Turns a price in whole cents into the display's text using only integer division and remainder,
 * so 150 gives "1.50" and -5 gives "-.05".
 */
#include "about/pricetext.h"

namespace {
constexpr int CentsPerDollar = 100;
constexpr qsizetype DecimalCount = 2;
} // namespace

QString PriceText::fromCents(int cents)
{
    // Widening to qint64 lets even the lowest int be negated without overflow.
    const qint64 magnitude = cents < 0 ? -qint64(cents) : qint64(cents);
    const qint64 dollars = magnitude / CentsPerDollar;
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    if (dollars != 0)
        text += QString::number(dollars);
    return text + u'.'
        + QStringLiteral("%1").arg(int(magnitude % CentsPerDollar), DecimalCount, 10, QChar(u'0'));
}
