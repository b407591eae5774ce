#include "ui/numberfield.h"

#include <Qt>
#include <cmath>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

double NumberField::value(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    double result = 0.0;
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        // A very long digit string saturates instead of turning into infinity.
        if (result < 1e300)
            result = result * 10.0 + (text[i].unicode() - '0');
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < n && isDigit(text[i])) {
            result += (text[i].unicode() - '0') * scale;
            scale /= 10.0;
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0.0;
    return negative ? -result : result;
}

qint64 NumberField::whole(double v, qint64 lo, qint64 hi)
{
    if (std::isnan(v))
        v = 0.0;
    // At or past a limit gives the limit itself; this also keeps 2^63 away from the conversion.
    if (v <= static_cast<double>(lo))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    const auto cut = static_cast<qint64>(std::trunc(v));
    // Rounding of lo/hi to double may let a value one step past the limit through.
    return cut < lo ? lo : (cut > hi ? hi : cut);
}

qint64 NumberField::whole(QStringView text, qint64 lo, qint64 hi)
{
    return whole(value(text), lo, hi);
}

QString NumberField::twoDigits(qint64 n)
{
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString digits = QStringLiteral("%1").arg(magnitude, 2, 10, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}
