#pragma once

#include "link/busframe.h"
#include "link/busqueue.h"
#include "link/messages.h"

#include <QString>

// The polling master of the bus links. Exactly one frame is outstanding: a
// valid reply is answered at once with the next frame (the oldest queued
// message, or an empty poll); silence brings the same frame again, four
// transmissions 100 ms apart, then the link is given up.
//
// No widget and no timer in here: the surroundings (the main window, or a test
// with a fake clock) supply the port, the reply timer and the link state
// through Host, and tell the link on every call which bus the check boxes
// choose at that moment.
class BusLink
{
public:
    static constexpr int kReplyTimeoutMs = 100;
    static constexpr int kTransmissions = 4;

    class Host
    {
    public:
        virtual ~Host() = default;
        // One write call per byte.
        virtual void busWrite(uint8_t byte) = 0;
        // Right before a frame's bytes go out (the clear-to-send indicator).
        virtual void busBeforeTransmit() {}
        // The single-shot reply timer, kReplyTimeoutMs; when it fires the
        // surroundings call replyTimeout().
        virtual void busStartReplyTimer() = 0;
        virtual void busStopReplyTimer() = 0;
        // 0 closed, 1 waiting for the first reply, 2 established.
        virtual int busLinkStatus() const = 0;
        // The first valid reply of a connect: the link becomes established.
        virtual void busFirstReply(BusMode mode) = 0;
        // A valid reply is in inMessageBuffer(): take out and dispatch the
        // device message it may hold. May queue requests, or close the link.
        virtual void busProcessReply(BusMode mode) = 0;
        // A retransmission is about to go out; `count` is the transmissions so far (1..3).
        virtual void busRetransmitting(BusMode name, int count) = 0;
        // The fourth transmission went unanswered: tell the user, close the link.
        virtual void busNoResponse(BusMode name) = 0;
    };

    explicit BusLink(Host &host) : host_(host) {}

    // A bus connect: the receive buffer and the queue start empty. The toggle
    // carries on from its last value.
    void start();

    // Queues one device message for a later frame.
    void enqueue(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
    {
        queue_.enqueue(address, command, length, data);
    }

    // Builds the next frame for `mode` and `board` and transmits it.
    void sendFrame(BusMode mode, BoardAddress board);
    // (Re)sends the outstanding frame as it stands.
    void TransmitMessage();
    // One received byte, for the receiver of `mode`. A valid reply runs the
    // completion: timer off, link established, dispatch, next frame to `board`.
    void receiveByte(uint8_t b, BusMode mode, BoardAddress board);
    // The reply timer fired; `name` is the bus the check boxes choose now.
    void replyTimeout(BusMode name);

    // True once the link was given up, until the next start(): nothing more is
    // sent or taken in, so a late reply cannot restart polling behind the
    // no-response box.
    bool givenUp() const { return givenUp_; }

    const structMessageBuffer &inMessageBuffer() const { return inMessageBuffer_; }
    const structMessageBuffer &outMessageBuffer() const { return outMessageBuffer_; }
    int ValtorToggle() const { return valtorToggle_; }
    const BusQueue &queue() const { return queue_; }

private:
    Host &host_;
    BusQueue queue_;
    structMessageBuffer inMessageBuffer_;
    structMessageBuffer outMessageBuffer_;
    int valtorToggle_ = 0; // flipped for every new frame, kept for its retransmissions
    bool givenUp_ = false;
};

// "QBRA" or "VALTOR", as the retransmission lines and the no-response box name the bus.
QString busName(BusMode mode);
// "QBRA" or "Valtor", as the connect lines name it.
QString busLinkName(BusMode mode);
