#pragma once

// Shared by the two bus receiver fuzz targets: a poll loop whose surroundings
// do nothing but check what the receivers hand on.
#include "link/buslink.h"
#include "link/qbraframe.h"
#include "link/valtorframe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzbus {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

class Host final : public BusLink::Host
{
public:
    BusLink link{*this};
    BusMode mode = BusMode::QBRA;
    BoardAddress board;
    int status = 1;
    structKRVmessage message;

    void busWrite(uint8_t) override {}
    void busStartReplyTimer() override {}
    void busStopReplyTimer() override {}
    int busLinkStatus() const override { return status; }
    void busFirstReply(BusMode) override { status = 2; }
    void busProcessReply(BusMode m) override
    {
        const structMessageBuffer &in = link.inMessageBuffer();
        require(in.Length <= in.Data.size() && in.Count <= in.Length);
        const bool found = m == BusMode::Valtor ? valtor::extractMessage(in, board, message)
                                                : qbra::extractMessage(in, message);
        if (!found)
            return;
        require(message.Address <= 7 && message.Command <= 127 && message.Length <= 8);
        for (int i = 0; i < message.Length; ++i)
            require(message.Data[static_cast<std::size_t>(i)] <= 127);
        // Windows that answer with requests of their own, up to nine for one
        // reply: more than the ring holds, so its overflow is reached.
        for (int i = 0; i <= message.Length; ++i)
            link.enqueue(message.Address, message.Command, message.Length, message.Data);
        require(link.queue().count() <= BusQueue::kSlots);
    }
    void busRetransmitting(BusMode, int count) override { require(count >= 1 && count <= 3); }
    void busNoResponse(BusMode) override { status = 0; }
};

// Input: a flags byte (toggle steps, extended form, link established, whether
// 0x7E stands for a reply time-out), the board address byte, the length and
// bytes of the payload of the frame outstanding, then the bytes received.
inline int run(BusMode mode, const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    Host host;
    host.mode = mode;
    const uint8_t flags = data[0];
    host.board = {data[1], (flags & 0x02) != 0};
    host.status = (flags & 0x04) ? 2 : 1;
    const bool timeouts = (flags & 0x08) != 0;
    size_t at = 2;
    const int payloadLength = data[at++] % 11;
    DataBytes bytes{};
    for (int i = 0; i < payloadLength - 2 && at < size; ++i)
        bytes[static_cast<std::size_t>(i)] = data[at++] & 0x7F;
    host.link.start();
    if (payloadLength >= 2)
        host.link.enqueue(data[1] & 7, flags >> 1 & 0x7F, static_cast<uint8_t>(payloadLength - 2), bytes);
    for (int i = 0; i <= (flags & 1); ++i) // the toggle bit of the outstanding frame
        host.link.sendFrame(mode, host.board);
    for (; at < size; ++at) {
        if (timeouts && data[at] == 0x7E)
            host.link.replyTimeout(mode);
        else
            host.link.receiveByte(data[at], mode, host.board);
        const structMessageBuffer &in = host.link.inMessageBuffer();
        require(in.Count <= in.Data.size() && in.Length <= in.Data.size());
    }
    return 0;
}

} // namespace fuzzbus
