/*
 * Writes and reads the direct device frame: a start byte (kStartBase plus the 3-bit address),
 * command, length, the data bytes, and the 7-bit XOR of them all. build returns an empty array for
 * a bad length or an 8-bit byte. feed steps a state machine whose state and checksum the caller
 * holds, and returns true once a frame's checksum matches.
 */
#include "link/direct.h"

#include "link/frameguard.h"

QByteArray DirectFrame::build(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    QByteArray frame;
    if (length > kMaxLength)
        return frame;
    if (!FrameGuard::sevenBit(command, length, data)) {
        FrameGuard::fail("a direct frame with a byte of 0x80 or more");
        return frame;
    }
    frame.reserve(length + 4);
    const auto start = static_cast<uint8_t>(kStartBase + (address & 7));
    uint8_t sum = start;
    frame.append(static_cast<char>(start));
    frame.append(static_cast<char>(command));
    sum ^= command;
    frame.append(static_cast<char>(length));
    sum ^= length;
    for (uint8_t i = 0; i < length; ++i) {
        frame.append(static_cast<char>(data[i]));
        sum ^= data[i];
    }
    frame.append(static_cast<char>(sum & 0x7F));
    return frame;
}

bool DirectReceive::feed(uint8_t b, uint8_t &state, uint8_t &checksum, structKRVmessage &message)
{
    // A start byte restarts the frame wherever the receiver stands, so a broken frame is dropped
    // at the next header.
    if ((b & 0xF8) == 0xC0) {
        state = 1;
        checksum = b;
        message.Address = b & 7;
        return false;
    }
    if (b & 0x80) {
        state = kIdle;
        return false;
    }
    switch (state) {
    case 1:
        message.Command = b;
        checksum ^= b;
        state = 2;
        return false;
    case 2:
        message.Length = b;
        checksum ^= b;
        if (b == 0)
            state = kChecksum;
        else if (b <= DirectFrame::kMaxLength)
            state = 3;
        else
            state = kIdle;
        return false;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        // State 3 holds data byte 0, so state-3 is the index. With Length 2, states 3 and 4 take
        // the data, then state 5 gives 5-3 = 2 and moves on to kChecksum.
        message.Data[state - 3] = b;
        checksum ^= b;
        ++state;
        if (state - 3 == message.Length)
            state = kChecksum;
        return false;
    case kChecksum:
        state = kIdle;
        return (checksum & 0x7F) == b;
    default:
        // Idle, or a state no byte can lead to: wait for a start byte.
        state = kIdle;
        return false;
    }
}
