#pragma once

#include "link/messages.h"

#include <cstdint>

// The two bus links. Both poll a QBRA board; on the Valtor bus the board's
// address travels inside the frame, in front of the device message.
enum class BusMode { QBRA, Valtor };

// The board's bus address as the frames carry it: plain 1..16 on the QBRA
// link, plain 1..32 on the Valtor bus, extended 1..96 on both.
struct BoardAddress
{
    uint8_t address = 1;
    bool extended = false;

    friend bool operator==(const BoardAddress &, const BoardAddress &) = default;
};

// What a receiver makes of one byte.
enum class BusRx { Busy, Complete };

namespace busframe {

// The byte that makes the 7-bit sum of `data[0 .. length-1]` plus itself a
// multiple of 128; bit 7 is always set, so it never looks like a header.
uint8_t checksumByte(const uint8_t *data, int length);

// Adds one received byte to the running 7-bit sum.
inline uint8_t addToSum(uint8_t sum, uint8_t b)
{
    return static_cast<uint8_t>((sum + (b & 0x7F)) & 0x7F);
}

// Empties a receive buffer: the next byte that counts is a header.
inline void resetReceiver(structMessageBuffer &in)
{
    in.Count = 0;
    in.Length = 0;
}

// The payload of one device message as it is queued and framed: 0x10 + address,
// command, data bytes. Lengths above 8 are cut to the 8 data bytes there are.
structQBRAmessage payloadOf(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data);

// Takes one byte after the frame's head (running sum already updated): a body
// byte while the frame is short of its length, then the checksum byte, which
// completes the frame when the sum is 0 and empties the buffer otherwise.
BusRx takeBodyByte(structMessageBuffer &in, uint8_t b);

// The device message whose payload starts at frame byte `at`; false when the
// frame holds none there or it has more than 8 data bytes.
bool messageAt(const structMessageBuffer &in, int at, structKRVmessage &message);

} // namespace busframe
