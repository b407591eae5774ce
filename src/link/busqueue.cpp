/*
 * A fixed ring of kSlots payloads. enqueue refuses bytes with bit 7 set and writes at
 * outQBRAwrite; when the ring is full, it moves outQBRAread past the overwritten oldest. dequeue
 * reads from outQBRAread.
 */
#include "link/busqueue.h"

#include "link/busframe.h"
#include "link/frameguard.h"

#include <cstddef>

void BusQueue::enqueue(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    if (!FrameGuard::sevenBit(command, length, data)) {
        FrameGuard::fail("a bus message with a byte of 0x80 or more");
        return;
    }
    outQBRAbuffer[static_cast<std::size_t>(outQBRAwrite)] = busframe::payloadOf(address, command, length, data);
    outQBRAwrite = (outQBRAwrite + 1) % kSlots;
    // With all 8 slots full, the write and read indices meet, so the read index must move along
    // with the write index.
    if (outQBRAcontent < kSlots)
        ++outQBRAcontent;
    else
        outQBRAread = (outQBRAread + 1) % kSlots; // the oldest was just overwritten
}

structQBRAmessage BusQueue::dequeue()
{
    if (outQBRAcontent == 0)
        return {};
    const structQBRAmessage slot = outQBRAbuffer[static_cast<std::size_t>(outQBRAread)];
    --outQBRAcontent;
    outQBRAread = (outQBRAread + 1) % kSlots;
    return slot;
}

void BusQueue::clear()
{
    outQBRAcontent = 0;
    outQBRAwrite = 0;
    outQBRAread = 0;
}
