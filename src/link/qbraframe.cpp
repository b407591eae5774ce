#include "link/qbraframe.h"

namespace qbra {

void writeFrame(structMessageBuffer &out, const structQBRAmessage &payload, int toggle, BoardAddress board)
{
    const int n = payload.Length;
    const uint8_t toggleBit = toggle ? 0x40 : 0x00;
    int at = 0;
    if (board.extended) {
        out.Data[at++] = static_cast<uint8_t>(toggleBit | 0x03);
        out.Data[at++] = static_cast<uint8_t>(0xF0 + n);
        out.Data[at++] = static_cast<uint8_t>(board.address + 0x7F);
    } else {
        // Bits 5..2 hold the address minus 1; masked so the header stays a header.
        const int addressBits = ((board.address - 1) & 0x0F) << 2;
        out.Data[at++] = static_cast<uint8_t>(toggleBit | addressBits | 0x03);
        out.Data[at++] = static_cast<uint8_t>(0xE0 + n);
    }
    for (int i = 0; i < n; ++i)
        out.Data[at++] = static_cast<uint8_t>(payload.Data[i] | 0x80);
    out.Length = static_cast<uint8_t>(at);
    out.Checksum = busframe::checksumByte(out.Data.data(), at);
    out.Count = 0;
}

BusRx receiveByte(structMessageBuffer &in, const structMessageBuffer &out, uint8_t b)
{
    if (b < 0x80) {
        // A header restarts reception, ours or not.
        if (b == out.Data[0]) {
            in.Count = 1;
            in.Data[0] = b;
            in.Length = 0;
            in.Checksum = b;
        } else {
            busframe::resetReceiver(in);
        }
        return BusRx::Busy;
    }

    in.Checksum = busframe::addToSum(in.Checksum, b);
    switch (in.Count) {
    case 0:
        return BusRx::Busy;
    case 1:
        // Bit 0x40 and the extended bit 0x10 must echo ours; 0x20 is free.
        if (((b ^ out.Data[1]) & 0x50) != 0) {
            busframe::resetReceiver(in);
            return BusRx::Busy;
        }
        in.Data[1] = b;
        in.Length = static_cast<uint8_t>((b & 0x0F) + 3);
        if (b & 0x10) {
            in.Count = 2;
        } else {
            in.Data[2] = 0;
            in.Count = 3;
        }
        return BusRx::Busy;
    case 2:
        if (b != out.Data[2]) {
            busframe::resetReceiver(in);
            return BusRx::Busy;
        }
        in.Data[2] = b;
        in.Count = 3;
        return BusRx::Busy;
    default:
        break;
    }

    return busframe::takeBodyByte(in, b);
}

bool extractMessage(const structMessageBuffer &in, structKRVmessage &message)
{
    // The payload starts after the head and the address byte (or its stand-in).
    return in.Length > 4 && busframe::messageAt(in, 3, message);
}

} // namespace qbra
