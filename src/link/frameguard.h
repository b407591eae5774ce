#pragma once

#include "link/messages.h"

#include <cstdint>

// Every byte that a frame carries as command or data must be below 0x80: on
// the direct link bit 7 marks the start byte, and the bus links set it on the
// data bytes themselves. A builder handed such a byte builds nothing and
// reports it here; debug and fuzz builds stop at once, a release build drops
// the message.
namespace FrameGuard {

using Handler = void (*)(const char *what);

// Replaces the reaction (tests record the report); nullptr restores it.
void setHandler(Handler handler);
void fail(const char *what);

// True when command and the first `length` data bytes (at most 8) fit in 7 bits.
bool sevenBit(uint8_t command, uint8_t length, const DataBytes &data);

} // namespace FrameGuard
