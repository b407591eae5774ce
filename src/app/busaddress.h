#pragma once

#include "link/busframe.h"

#include <QString>
#include <cstdint>

// The rules of the main window's board address field ("5" plain, "X5"
// extended) and its arrows, and of the controller address arrows. Plain code:
// the window hands over the field's text and whether the Valtor box is ticked.
namespace busaddress {

constexpr int kExtendedMax = 96;
constexpr int kControllerMin = 1;
constexpr int kControllerMax = 7;

// Reads a field's text as a number: a leading decimal number (sign, digits,
// fraction, exponent; leading blanks skipped), truncated toward zero. No
// number, or one outside the signed 32-bit range, reads as 0.
int64_t readNumber(const QString &text);

// The highest plain board address: 32 on the Valtor bus, 16 on the QBRA board alone.
int plainCap(bool valtor);

// What a handler leaves in the field and in the board address properties.
struct Field
{
    BoardAddress board;
    QString text;
};

// The field's text for `board`.
QString textOf(BoardAddress board);

// Parse and clamp, as on losing the focus or a click: any text gives a valid
// address in the range of its form.
Field parse(const QString &text, bool valtor);

// The arrows walk 1 .. cap, X1 .. X96 and back. They step the text as it
// stands (perhaps typed and not yet parsed) without clamping it first.
Field stepUp(const QString &text, bool valtor);
Field stepDown(const QString &text, bool valtor);

// The controller address arrows: the text's number plus or minus 1 within
// 1..7, or the text unchanged at the ends.
QString controllerUp(const QString &text);
QString controllerDown(const QString &text);

} // namespace busaddress
