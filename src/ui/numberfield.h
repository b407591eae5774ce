#pragma once

#include <QString>
#include <QStringView>

// The number fields of the controller window: a text is read as the number at
// its start, cut to a whole number inside the field's range, and written back
// with at least two digits.
namespace NumberField {

// The program's one number scanner: the number at the start of `text`, after
// optional blanks: an optional sign, digits and an optional decimal fraction
// ("12", "-3", "12.9", ".5", "7abc"), and with `exponent` an exponent ("1e5").
// A text that does not start with a number ("", "abc", "-", "nan", "inf")
// gives 0; a number beyond a double's range saturates, so it stays finite.
double scan(QStringView text, bool exponent);

// A number field's reading: scan() without exponents, so "1e5" is 1.
double value(QStringView text);

// `v` clamped into [lo, hi] and cut toward zero. The clamp is done on the real
// number first, so huge values never overflow the conversion.
qint64 whole(double v, qint64 lo, qint64 hi);

// Shorthand: whole(value(text), lo, hi).
qint64 whole(QStringView text, qint64 lo, qint64 hi);

// `n` with at least two digits: 7 -> "07", 48 -> "48", 123 -> "123", -5 -> "-05".
QString twoDigits(qint64 n);

} // namespace NumberField
