#include "ui/numberfield.h"

#include <Qt>
#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

namespace {

// Digits from `i` on; returns how many.
qsizetype skipDigits(QStringView text, qsizetype &i)
{
    const qsizetype from = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - from;
}

} // namespace

double NumberField::scan(QStringView text, bool exponent)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const qsizetype from = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // A point needs a digit on at least one side, so "5." and ".5" take it, while a lone "." or
    // "-." leaves digits at 0 and gives 0.
    qsizetype digits = skipDigits(text, i);
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        const qsizetype fraction = skipDigits(text, j);
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent is taken only with at least one digit after its optional sign, so "2e" and "2e+"
    // stop before the e and read as 2.
    if (exponent && i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (skipDigits(text, j) > 0)
            i = j;
    }
    const double result = text.mid(from, i - from).toString().toDouble();
    if (std::isinf(result))
        return result > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    return std::isnan(result) ? 0.0 : result;
}

double NumberField::value(QStringView text)
{
    return scan(text, false);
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
    // Truncation cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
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
    // Negating in unsigned arithmetic gives the magnitude even of the smallest qint64, whose
    // signed negation would overflow.
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString digits = QStringLiteral("%1").arg(magnitude, 2, 10, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}
