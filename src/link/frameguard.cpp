/*
 * Holds the reaction to a command or data byte of 0x80 or more. fail hands the report to the
 * installed handler, which starts as stop, and sevenBit is the test that decides whether a builder
 * reports.
 */
#include "link/frameguard.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

namespace FrameGuard {

namespace {

// The default reaction: qFatal ends the program in debug builds or with ORVANEL_ALWAYS_CHECK
// defined; any other build ignores the report.
void stop(const char *what)
{
#if defined(ORVANEL_ALWAYS_CHECK) || !defined(QT_NO_DEBUG)
    qFatal("%s", what);
#else
    Q_UNUSED(what);
#endif
}

Handler current = stop;

} // namespace

void setHandler(Handler handler)
{
    current = handler ? handler : stop;
}

void fail(const char *what)
{
    current(what);
}

bool sevenBit(uint8_t command, uint8_t length, const DataBytes &data)
{
    if (command >= 0x80)
        return false;
    // Clamped to the array size so a length above 8 never reads past Data; length 10 checks all 8
    // bytes.
    const auto n = std::min<std::size_t>(length, data.size());
    return std::all_of(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), [](uint8_t b) { return b < 0x80; });
}

} // namespace FrameGuard
