/*
 * Scripted controller: handle records each request and picks its replies in a fixed order of
 * precedence, and the attach/flush pair connects it to a fake serial port at byte level or to a
 * recording port at message level. Replies are held in pending or pendingMessages until flush,
 * except that Immediate delivery flushes inside the write itself.
 */
#include "simcontroller.h"

#include "recordingport.h"

#include "fakeserialport.h"
#include "simsettings.h"

SimController::Message SimController::reply(uint8_t command, std::initializer_list<uint8_t> data)
{
    // Data bytes fill the message from the start; the address stays 0 until handle sets it.
    Message m;
    m.command = command;
    m.length = static_cast<uint8_t>(data.size());
    int i = 0;
    for (uint8_t b : data)
        if (i < 8)
            m.data[i++] = b;
    return m;
}

void SimController::answer(uint8_t command, QList<Message> replies)
{
    // Replaces any earlier standing replies of this code.
    standing_[command] = std::move(replies);
}

void SimController::answerOnce(uint8_t command, QList<Message> replies)
{
    // Each call adds one request's worth of replies; they are used one per request, oldest first.
    once_[command].push_back(std::move(replies));
}

void SimController::clearScripts()
{
    standing_.clear();
    once_.clear();
}

void SimController::scriptHandshake(uint8_t major, uint8_t minor, uint8_t build, uint8_t sensorType, uint8_t position)
{
    answer(20, {reply(20, {major, minor, build})});
    answer(26, {reply(26, {sensorType})});
    answer(1, {reply(1)});
    // The status reply carries the position in its middle byte.
    answer(3, {reply(3, {0, position, 0})});
    answer(2, {reply(2)});
    // Settings requests: the controller acknowledges, the chain is another matter.
    for (uint8_t code : {51, 52, 54, 59, 61})
        answer(code, {reply(0)});
}

QList<SimController::Message> SimController::handle(const Message &request)
{
    requests.append(request);
    // Requests for other addresses are still recorded above.
    if (request.address != address_)
        return {};
    QList<Message> out;
    auto once = once_.find(request.command);
    std::optional<QList<Message>> answered;
    // A waiting one-time script takes precedence over the responders. Otherwise the first
    // responder, in order of addition, that returns a value wins, even with an empty list, which
    // means silence and keeps settings and standing scripts from answering.
    if (once == once_.end() || once->second.empty())
        for (const Responder &responder : responders_)
            if (!answered)
                answered = responder(request);
    if (answered) {
        out = *answered;
    } else if (once != once_.end() && !once->second.empty()) {
        out = once->second.front();
        once->second.pop_front();
    } else if (settings && settings->knows(request.command)) {
        if (const auto r = settings->answer(request.command, request.length, request.data))
            out.append({address_, r->Command, r->Length, r->Data});
    } else if (auto standing = standing_.find(request.command); standing != standing_.end()) {
        out = standing->second;
    }
    // Replies go out under this controller's address, whatever the script held.
    for (Message &m : out)
        m.address = address_;
    return out;
}

QByteArray SimController::frame(const Message &message)
{
    return DirectFrame::build(message.address, message.command, message.length, message.data);
}

QByteArray SimController::frame(uint8_t address, uint8_t command, std::initializer_list<uint8_t> data)
{
    Message m = reply(command, data);
    m.address = address;
    return frame(m);
}

QByteArray SimController::feed(const QByteArray &bytesFromProgram)
{
    QByteArray out;
    for (char c : bytesFromProgram) {
        // The receiver returns a message only when a whole frame has arrived, so a frame may span
        // several writes.
        if (auto message = receiver_.push(static_cast<uint8_t>(c))) {
            Message request{message->Address, message->Command, message->Length, {}};
            // Only the bytes that came count; the receiver keeps older ones beyond the length.
            for (int i = 0; i < message->Length && i < 8; ++i)
                request.data[i] = message->Data[i];
            for (const Message &r : handle(request))
                out.append(frame(r));
        }
    }
    return out;
}

void SimController::attach(FakeSerialPort &port, Delivery delivery)
{
    port_ = &port;
    // With Immediate delivery the replies reach the port within the same write call.
    port.onWrite = [this, delivery](const QByteArray &bytes) {
        pending.append(feed(bytes));
        if (delivery == Delivery::Immediate)
            flush();
    };
}

void SimController::attach(RecordingPort &port, std::function<void(const Message &)> deliver)
{
    deliver_ = std::move(deliver);
    port.onSend = [this](const RecordingPort::Sent &sent) {
        Message request{sent.address, sent.command, sent.length, {}};
        // Only the bytes of the length count, as on the wire.
        for (int i = 0; i < sent.length && i < 8; ++i)
            request.data[i] = sent.data[i];
        // Replies are only queued here; the window gets them at the next flush.
        pendingMessages.append(handle(request));
    };
}

bool SimController::flush()
{
    // Once a deliver function is attached, flush serves only the message queue and ignores pending
    // bytes.
    if (deliver_) {
        if (pendingMessages.isEmpty())
            return false;
        // The queue is copied and cleared before delivery, so replies to requests that the
        // delivery itself sends stay queued for the next flush.
        const QList<Message> replies = pendingMessages;
        pendingMessages.clear();
        for (const Message &reply : replies)
            deliver_(reply);
        return true;
    }
    if (!port_ || pending.isEmpty())
        return false;
    // Likewise, bytes written while the port takes these stay in pending for the next flush.
    const QByteArray bytes = pending;
    pending.clear();
    port_->receive(bytes);
    return true;
}
