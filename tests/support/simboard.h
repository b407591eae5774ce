#pragma once

#include "link/busframe.h"
#include "link/messages.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

// Plays a QBRA board, on its own or on the Valtor bus, for tests. It reads the
// frames the program writes, passes each device request to the device behind
// it, and answers each frame with a reply that carries the device's oldest
// waiting message, or nothing. Frames are parsed and replies built here on
// their own, not with the program's writers and receivers.
class SimBoard
{
public:
    SimBoard(BusMode mode, BoardAddress board) : mode(mode), board(board) {}

    struct Frame
    {
        QByteArray wire;
        int toggle = 0;
        bool poll = true; // carried no device message
        bool forUs = true;
        structKRVmessage request; // when !poll
    };

    BusMode mode;
    BoardAddress board;
    // False: frames are read but not answered (a board that is not there).
    bool answering = true;
    // Every whole frame the program wrote, in order.
    QList<Frame> frames;
    // The device behind the board: called with each request addressed to this board.
    std::function<void(const structKRVmessage &)> onRequest;

    // Queues a message from a device, carried by the next reply.
    void sendFromDevice(const structKRVmessage &message) { outbox_.append(message); }
    void sendFromDevice(uint8_t address, uint8_t command, std::initializer_list<uint8_t> data);
    int waitingMessages() const { return int(outbox_.size()); }

    // Takes bytes the program wrote. Returns the reply once a whole frame has
    // arrived and the board answers; empty otherwise.
    QByteArray take(const QByteArray &written);

    // The reply a board gives to `frame` carrying `message` (or nothing).
    QByteArray replyTo(const Frame &frame, const std::optional<structKRVmessage> &message) const;

    // The 7-bit-sum checksum byte of `frame`.
    static uint8_t checksum(const QByteArray &frame);

private:
    std::optional<Frame> parse(const QByteArray &wire) const;

    QByteArray partial_;
    int expected_ = 0; // whole frame length once known, checksum included
    QList<structKRVmessage> outbox_;
};
