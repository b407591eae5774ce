/*
 * Formats the log window's lines. A message line is assembled character by character in a stack
 * buffer and becomes a QString only at the end; an event line is the given text plus the platform
 * line end.
 */
#include "link/messagelog.h"

#include <array>

namespace {

// Writes value as three zero-padded digits and two spaces (7 gives "007  ") and returns the
// position after them; 255 is the widest uint8_t, so three digits always suffice.
char *putThreeDigits(char *out, uint8_t value)
{
    out[0] = static_cast<char>('0' + value / 100);
    out[1] = static_cast<char>('0' + (value / 10) % 10);
    out[2] = static_cast<char>('0' + value % 10);
    out[3] = ' ';
    out[4] = ' ';
    return out + 5;
}

// Copies the text without its terminator; the buffer never gets one, since its length is taken
// from the final position.
char *putText(char *out, const char *text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

} // namespace

QString MessageLog::lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString MessageLog::messageLine(Direction direction, uint8_t address, uint8_t command, uint8_t length,
                                const DataBytes &data)
{
    // Built in a fixed buffer: the longest line is 9 + 2 * 7 + 2 + 8 * 5 + 2 characters.
    std::array<char, 96> buffer;
    char *out = buffer.data();
    out = putText(out, direction == Direction::Sent ? "-> (" : "<- (");
    // Address 0 is shown as KRN; any other address as KRV with its digits, e.g. 12 gives "(KRV12)
    // ".
    if (address == 0) {
        out = putText(out, "KRN) ");
    } else {
        out = putText(out, "KRV");
        // The address is 1..7 on the wire; a wider value is still shown whole.
        if (address >= 100)
            *out++ = static_cast<char>('0' + address / 100);
        if (address >= 10)
            *out++ = static_cast<char>('0' + (address / 10) % 10);
        *out++ = static_cast<char>('0' + address % 10);
        out = putText(out, ") ");
    }
    out = putText(out, "C:");
    out = putThreeDigits(out, command);
    out = putText(out, "L:");
    out = putThreeDigits(out, length);
    if (length > 0) {
        out = putText(out, "D:");
        // A length above 8 still prints whole after L:, but only the 8 bytes Data holds are shown;
        // length 12 gives L:012 and eight data fields.
        const uint8_t shown = length < data.size() ? length : static_cast<uint8_t>(data.size());
        for (uint8_t i = 0; i < shown; ++i)
            out = putThreeDigits(out, data[i]);
    }
#ifdef Q_OS_WIN
    *out++ = '\r';
#endif
    *out++ = '\n';
    return QString::fromLatin1(buffer.data(), out - buffer.data());
}

QString MessageLog::eventLine(const QString &text)
{
    return text + lineEnd();
}
