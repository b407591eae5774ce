#pragma once

// Byte helpers for tests that check frames byte for byte.

#include "link/messages.h"

#include <QByteArray>
#include <cstdint>
#include <initializer_list>

// The bytes as written, each value taken modulo 256.
inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}

// A device message with these data bytes, each value taken modulo 256.
inline DeviceMessage deviceMessage(uint8_t command, std::initializer_list<int> data)
{
    DeviceMessage m;
    m.Command = command;
    m.Length = static_cast<uint8_t>(data.size());
    int i = 0;
    for (int b : data)
        m.Data[i++] = static_cast<uint8_t>(b);
    return m;
}

// A written bus frame as it goes on the wire: its bytes, then the checksum.
inline QByteArray frameBytes(const structMessageBuffer &out)
{
    QByteArray wire(reinterpret_cast<const char *>(out.Data.data()), out.Length);
    wire.append(static_cast<char>(out.Checksum));
    return wire;
}

// The device message a bus frame carries.
inline structQBRAmessage payload(std::initializer_list<int> list)
{
    structQBRAmessage p;
    for (int b : list)
        p.Data[p.Length++] = static_cast<uint8_t>(b);
    return p;
}
