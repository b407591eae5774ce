#pragma once

#include <array>
#include <cstdint>

// Eight data bytes of a device message, always handed on in full.
using DataBytes = std::array<uint8_t, 8>;

// One device message as the transport holds it.
struct structKRVmessage
{
    uint8_t Address = 0; // 0 the KRN, 1..7 the controllers
    uint8_t Command = 0; // 0..127
    uint8_t Length = 0;  // 0..8
    DataBytes Data{};
};

// One bus frame, as received or as last built for sending.
struct structMessageBuffer
{
    uint8_t Count = 0;
    uint8_t Length = 0;
    std::array<uint8_t, 40> Data{};
    uint8_t Checksum = 0;
};

// One slot of the outgoing bus ring: the payload of one device message.
struct structQBRAmessage
{
    uint8_t Length = 0;
    std::array<uint8_t, 15> Data{};
};

// One request of a device window (controller or KRN), built from a record whose
// every byte is 0. The address slot stays 0: the window passes its own address
// beside it.
struct DeviceMessage
{
    uint8_t Address = 0;
    uint8_t Command = 0;
    uint8_t Length = 0;
    DataBytes Data{};
    uint8_t Spare = 0;

    friend bool operator==(const DeviceMessage &, const DeviceMessage &) = default;
};
static_assert(sizeof(DeviceMessage) == 12, "a device window's message record is 12 bytes");
