/*
 * Helpers shared by both bus links: the 7-bit checksum byte, the queued payload of a device
 * message (0x10|address, command, data), a receiver step for body and checksum bytes, and
 * messageAt, which reads such a payload back out of a received frame.
 */
#include "link/busframe.h"

#include <algorithm>

namespace busframe {

uint8_t checksumByte(const uint8_t *data, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += data[i] & 0x7Fu;
    // For example, bytes 0x91 and 0x05 sum to 17+5 = 22, so the result is (128-22)|0x80 = 0xEA; a
    // sum that is already a multiple of 128 gives 0x80.
    return static_cast<uint8_t>(((128u - (sum % 128u)) & 0x7Fu) | 0x80u);
}

structQBRAmessage payloadOf(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    const int dataLength = std::min<int>(length, static_cast<int>(data.size()));
    structQBRAmessage slot;
    slot.Length = static_cast<uint8_t>(dataLength + 2);
    slot.Data[0] = static_cast<uint8_t>(0x10 | address);
    slot.Data[1] = command;
    for (int i = 0; i < dataLength; ++i)
        slot.Data[2 + i] = data[i];
    return slot;
}

BusRx takeBodyByte(structMessageBuffer &in, uint8_t b)
{
    if (in.Count < in.Length) {
        in.Data[in.Count] = b;
        ++in.Count;
        return BusRx::Busy;
    }
    // Count equals Length, so b was the checksum byte, and only a running sum of 0 completes the
    // frame.
    if (in.Count == in.Length && in.Checksum == 0)
        return BusRx::Complete;
    resetReceiver(in);
    return BusRx::Busy;
}

bool messageAt(const structMessageBuffer &in, int at, structKRVmessage &message)
{
    if (at <= 0 || in.Length <= at || (in.Data[at] & 0x78) != 0x10)
        return false;
    const int dataLength = in.Length - at - 2;
    if (dataLength < 0 || dataLength > 8)
        return false;
    message.Address = in.Data[at] & 0x07;
    message.Command = in.Data[at + 1] & 0x7F;
    message.Length = static_cast<uint8_t>(dataLength);
    for (int i = 0; i < dataLength; ++i)
        message.Data[i] = in.Data[at + 2 + i] & 0x7F;
    return true;
}

} // namespace busframe
