/*
 * Turns the text of the board and controller address fields into addresses and steps them with the
 * arrows. Each board routine reads the text through readRaw, which drops a leading X or x (the
 * extended form) and keeps the low byte of the number. Each then builds its result with fieldOf,
 * so the address and the text left in the field always agree.
 */
#include "app/busaddress.h"

#include "ui/numberfield.h"

#include <cmath>
#include <limits>

namespace busaddress {

namespace {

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
    // Only the low byte counts: "300" reads as 44 and "-1" as 255, which the clamps below then
    // bound.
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
    const double whole = std::trunc(NumberField::scan(text, true));
    // Anything outside the signed 32-bit range reads as 0, which parse turns into 1.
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
    // No number, or one whose low byte is 0, gives address 1.
    if (n == 0)
        n = 1;
    if (raw.extended) {
        if (n > kExtendedMax)
            n = kExtendedMax;
    } else {
        // Plain addresses clamp to 32 first and then to 16 without Valtor: "20" gives 20 with
        // Valtor and 16 without.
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
    // Stepping up from the plain cap wraps to X1; at X96 the address stays as it is.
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
    // From X1 (or X0) the arrow goes back to the plain cap, for example 32 with Valtor.
    if (raw.extended)
        return fieldOf(cap, false);
    return fieldOf(raw.n, false);
}

QString controllerUp(const QString &text)
{
    const int64_t n = readNumber(text);
    // At the end the original text is returned untouched, not renumbered.
    return n < kControllerMax ? QString::number(n + 1) : text;
}

QString controllerDown(const QString &text)
{
    const int64_t n = readNumber(text);
    return n > kControllerMin ? QString::number(n - 1) : text;
}

} // namespace busaddress
