#pragma once

#include "link/messages.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

// The direct link: every frame carries the device address in its start byte.
//   0xC0 + address, command, length (0..8), data bytes, checksum
// The checksum is the XOR of all bytes before it, masked to 7 bits. The start
// byte is the only byte with bit 7 set, so a receiver resynchronises on it.
namespace DirectFrame {

constexpr uint8_t kStartBase = 0xC0;
constexpr uint8_t kMaxLength = 8;

// The frame for one message. A length above 8 gives an empty frame: there is
// no such frame. So does a command or data byte of 0x80 or more, after the
// FrameGuard report.
QByteArray build(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data);

} // namespace DirectFrame

// Byte-wise receiver of direct frames. The state lives outside the class so the
// main window can keep it in its own named properties; `DirectReceiver` below
// bundles it for everyone else.
namespace DirectReceive {

// Receiver states: 0 idle, 1 command expected, 2 length expected,
// 3..10 data byte (state - 3) expected, 11 checksum expected.
constexpr uint8_t kIdle = 0;
constexpr uint8_t kChecksum = 11;

// Takes one byte. Returns true when it completed a frame; `message` then holds
// it. Fields of `message` are overwritten as bytes arrive and never cleared, so
// data bytes beyond the length keep what an earlier frame left.
// A checksum byte that does not match drops the frame (back to idle).
bool feed(uint8_t byte, uint8_t &state, uint8_t &checksum, structKRVmessage &message);

} // namespace DirectReceive

class DirectReceiver
{
public:
    // The completed message, or nothing.
    std::optional<structKRVmessage> push(uint8_t byte)
    {
        if (DirectReceive::feed(byte, state, checksum, message))
            return message;
        return std::nullopt;
    }

    uint8_t state = DirectReceive::kIdle;
    uint8_t checksum = 0;
    structKRVmessage message{};
};
