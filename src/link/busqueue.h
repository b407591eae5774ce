#pragma once

#include "link/messages.h"

#include <array>
#include <cstdint>

// The outgoing ring of the bus links: eight device messages waiting for a poll
// frame. A ninth message replaces the oldest, without a sign.
class BusQueue
{
public:
    static constexpr int kSlots = 8;

    void enqueue(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data);
    // The oldest message's payload; Length 0 (an empty poll) when none waits.
    structQBRAmessage dequeue();
    void clear();

    int count() const { return static_cast<int>(outQBRAcontent); }

private:
    std::array<structQBRAmessage, kSlots> outQBRAbuffer{};
    int64_t outQBRAcontent = 0; // messages waiting
    int64_t outQBRAwrite = 0;   // slot of the next message
    int64_t outQBRAread = 0;    // slot of the oldest message
};
