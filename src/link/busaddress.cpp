/*
 * Reads and steps address texts: a leading decimal number, possibly signed and with a fraction or
 * exponent, is cut toward zero, and a leading X or x marks the extended form. parse clamps a board
 * address into 1..16, into 1..32 when valtor is set, or into 1..kExtendedMax when extended. stepUp
 * and stepDown cross between the plain top and X1. Each board result carries its text as textOf
 * writes it, and the controller steps work on a plain number between kControllerMin and
 * kControllerMax.
 */
#include "link/busaddress.h"

#include <cmath>
#include <limits>

namespace busaddress {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the leading decimal number in `s` from `from`, or 0.
qsizetype numberPrefix(const QString &s, qsizetype from)
{
    // Example: "12.5e3x" gives 6, and "5e" gives 1, since an exponent without digits is left out;
    // "." alone gives 0.
    qsizetype i = from;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

bool isExtended(const QString &text)
{
    return !text.isEmpty() && (text[0] == QLatin1Char('X') || text[0] == QLatin1Char('x'));
}

// The number of a board address text as its byte, and its form.
struct Raw
{
    int n;
    bool extended;
};

Raw readRaw(const QString &text)
{
    const bool extended = isExtended(text);
    const int64_t value = readNumber(extended ? text.mid(1) : text);
    // Only the low byte is kept: "300" reads as 44 and "-1" as 255, which parse then caps.
    return {static_cast<int>(static_cast<uint64_t>(value) & 0xFF), extended};
}

Field fieldOf(int n, bool extended)
{
    const BoardAddress board{static_cast<uint8_t>(n), extended};
    return {board, textOf(board)};
}

} // namespace

int64_t readNumber(const QString &text)
{
    qsizetype from = 0;
    while (from < text.size() && text[from].isSpace())
        ++from;
    const qsizetype length = numberPrefix(text, from);
    if (length == 0)
        return 0;
    bool ok = false;
    // Examples: " 7.9abc" gives 7, "-2.5" gives -2, and "3e10", outside int32, gives 0.
    const double value = text.mid(from, length).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int64_t>(whole);
}

int plainCap(bool valtor)
{
    return valtor ? 32 : 16;
}

QString textOf(BoardAddress board)
{
    const QString number = QString::number(board.address);
    return board.extended ? QStringLiteral("X") + number : number;
}

Field parse(const QString &text, bool valtor)
{
    const Raw raw = readRaw(text);
    int n = raw.n;
    // Empty text, "0" and "X0" all become address 1.
    if (n == 0)
        n = 1;
    if (raw.extended) {
        if (n > kExtendedMax)
            n = kExtendedMax;
    } else {
        if (n > 32)
            n = 32;
        if (!valtor && n > 16)
            n = 16;
    }
    return fieldOf(n, raw.extended);
}

Field stepUp(const QString &text, bool valtor)
{
    const int cap = plainCap(valtor);
    const Raw raw = readRaw(text);
    if (!raw.extended && raw.n < cap)
        return fieldOf(raw.n + 1, false);
    if (raw.extended && raw.n < kExtendedMax)
        return fieldOf(raw.n + 1, true);
    // At the plain top the next step is X1, e.g. 16 up to X1 without valtor.
    if (!raw.extended && raw.n == cap)
        return fieldOf(1, true);
    return fieldOf(raw.n, raw.extended);
}

Field stepDown(const QString &text, bool valtor)
{
    const int cap = plainCap(valtor);
    const Raw raw = readRaw(text);
    if (raw.n > 1)
        return fieldOf(raw.n - 1, raw.extended);
    // X1 steps down to the plain top, 16 or 32.
    if (raw.extended)
        return fieldOf(cap, false);
    return fieldOf(raw.n, false);
}

QString controllerUp(const QString &text)
{
    const int64_t n = readNumber(text);
    // At the limit the text comes back exactly as typed, not rewritten.
    return n < kControllerMax ? QString::number(n + 1) : text;
}

QString controllerDown(const QString &text)
{
    const int64_t n = readNumber(text);
    return n > kControllerMin ? QString::number(n - 1) : text;
}

} // namespace busaddress
