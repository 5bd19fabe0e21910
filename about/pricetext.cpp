#include "about/pricetext.h"

namespace {
constexpr int CentsPerDollar = 100;
constexpr qsizetype DecimalCount = 2;

std::optional<int> digitsValue(QStringView digits)
{
    int value = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9' || value > (INT_MAX - 9) / 10)
            return std::nullopt;
        value = value * 10 + (digit.unicode() - u'0');
    }
    return value;
}
} // namespace

QString PriceText::fromCents(int cents)
{
    const qint64 magnitude = cents < 0 ? -qint64(cents) : qint64(cents);
    const qint64 dollars = magnitude / CentsPerDollar;
    QString text = cents < 0 ? QStringLiteral("-") : QString();
    if (dollars != 0)
        text += QString::number(dollars);
    return text + u'.'
        + QStringLiteral("%1").arg(int(magnitude % CentsPerDollar), DecimalCount, 10, QChar(u'0'));
}

std::optional<int> PriceText::toCents(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || text.size() - point - 1 != DecimalCount)
        return std::nullopt;
    const std::optional<int> dollars = point == 0 ? 0 : digitsValue(text.first(point));
    const std::optional<int> cents = digitsValue(text.sliced(point + 1));
    if (!dollars || !cents || *dollars > INT_MAX / CentsPerDollar - 1)
        return std::nullopt;
    return *dollars * CentsPerDollar + *cents;
}
