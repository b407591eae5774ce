#include "link/buslink.h"

#include "link/qbraframe.h"
#include "link/valtorframe.h"

void BusLink::start()
{
    busframe::resetReceiver(inMessageBuffer_);
    queue_.clear();
    givenUp_ = false;
}

void BusLink::sendFrame(BusMode mode, BoardAddress board)
{
    if (givenUp_)
        return;
    const structQBRAmessage payload = queue_.dequeue();
    valtorToggle_ = 1 - valtorToggle_;
    if (mode == BusMode::Valtor)
        valtor::writeFrame(outMessageBuffer_, payload, valtorToggle_, board);
    else
        qbra::writeFrame(outMessageBuffer_, payload, valtorToggle_, board);
    TransmitMessage();
}

void BusLink::TransmitMessage()
{
    if (givenUp_)
        return;
    host_.busBeforeTransmit();
    for (int i = 0; i < outMessageBuffer_.Length; ++i)
        host_.busWrite(outMessageBuffer_.Data[static_cast<std::size_t>(i)]);
    host_.busWrite(outMessageBuffer_.Checksum);
    ++outMessageBuffer_.Count;
    host_.busStartReplyTimer();
}

void BusLink::receiveByte(uint8_t b, BusMode mode, BoardAddress board)
{
    if (givenUp_)
        return;
    const BusRx rx = mode == BusMode::Valtor
                         ? valtor::receiveByte(inMessageBuffer_, outMessageBuffer_, b, host_.busLinkStatus() == 2)
                         : qbra::receiveByte(inMessageBuffer_, outMessageBuffer_, b);
    if (rx != BusRx::Complete)
        return;

    host_.busStopReplyTimer();
    if (host_.busLinkStatus() == 1)
        host_.busFirstReply(mode);
    // Dispatch before the next frame is built, so a request sent while the
    // reply is handled goes out in that very frame.
    host_.busProcessReply(mode);
    // Emptied, so a stray 0x80 before the next header cannot complete (and
    // dispatch) the same frame again.
    busframe::resetReceiver(inMessageBuffer_);
    if (host_.busLinkStatus() > 0)
        sendFrame(mode, board);
}

void BusLink::replyTimeout(BusMode name)
{
    if (givenUp_)
        return;
    if (outMessageBuffer_.Count < kTransmissions) {
        host_.busRetransmitting(name, outMessageBuffer_.Count);
        inMessageBuffer_.Count = 0; // a partly received reply is dropped
        TransmitMessage();
        return;
    }
    givenUp_ = true;
    host_.busStopReplyTimer();
    host_.busNoResponse(name);
}

QString busName(BusMode mode)
{
    return mode == BusMode::Valtor ? QStringLiteral("VALTOR") : QStringLiteral("QBRA");
}

QString busLinkName(BusMode mode)
{
    return mode == BusMode::Valtor ? QStringLiteral("Valtor") : QStringLiteral("QBRA");
}
