#pragma once

#include "link/direct.h"
#include "link/messages.h"

#include <QByteArray>
#include <QList>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class FakeSerialPort;
class RecordingPort;
class SimSettings;

// A scripted controller for tests. It answers each request as the test says:
// a code may have replies for its next requests (answerOnce, used first, in
// order) and standing replies for every later one (answer); a request with
// nothing scripted gets no reply at all, as a silent controller would.
//
// Two faces: message level (handle: one request in, its reply messages out),
// for any link that unwraps its own frames, and byte level on the direct link
// (feed: bytes the program wrote in, bytes of the reply frames out).
class SimController
{
public:
    struct Message
    {
        uint8_t address = 0;
        uint8_t command = 0;
        uint8_t length = 0;
        DataBytes data{};
        friend bool operator==(const Message &, const Message &) = default;
    };
    // A reply: the controller's address is filled in when it is sent.
    static Message reply(uint8_t command, std::initializer_list<uint8_t> data = {});

    explicit SimController(uint8_t address = 1) : address_(address) {}

    uint8_t address() const { return address_; }

    // Standing replies to every request of `command` (an empty list: silence).
    void answer(uint8_t command, QList<Message> replies);
    // Replies to the next request of `command` only; queued behind earlier ones.
    void answerOnce(uint8_t command, QList<Message> replies);
    // Forgets every script.
    void clearScripts();

    // A simulated part of the controller (the angle sensor, say) that answers
    // the requests it knows, after a one-time script and before a standing one;
    // nothing lets the scripts answer.
    using Responder = std::function<std::optional<QList<Message>>(const Message &request)>;
    void addResponder(Responder responder) { responders_.push_back(std::move(responder)); }

    // A controller that completes the handshake of the given firmware: version,
    // sensor type (firmware 6), start acknowledged, status (motor stopped at
    // `position`), and a disconnect confirmed. The settings requests get no
    // scripted answer but the acknowledgement the watchdog needs: an empty
    // message of an unhandled code.
    void scriptHandshake(uint8_t major, uint8_t minor, uint8_t build, uint8_t sensorType = 0, uint8_t position = 12);

    // Message level. Requests for another address are recorded but not answered.
    QList<Message> handle(const Message &request);

    // Byte level (direct link).
    QByteArray feed(const QByteArray &bytesFromProgram);
    static QByteArray frame(const Message &message);
    // The direct frame of one message of the controller at `address`.
    static QByteArray frame(uint8_t address, uint8_t command, std::initializer_list<uint8_t> data = {});

    // Sits behind a fake port: every write is fed in, and the reply bytes are
    // kept in `pending` until flush() (Manual) or handed back at once (Immediate).
    enum class Delivery { Manual, Immediate };
    void attach(FakeSerialPort &port, Delivery delivery = Delivery::Manual);
    // Message level: sits behind a recording port; every message sent is
    // handled, and the replies wait in `pendingMessages` until flush() hands
    // each to `deliver` (a device window's message entry).
    void attach(RecordingPort &port, std::function<void(const Message &)> deliver);
    // Delivers what is pending to the attached port; returns whether there was any.
    bool flush();
    QByteArray pending;
    QList<Message> pendingMessages;

    // Every request received, in order.
    QList<Message> requests;

    // When set, it answers the settings requests that no one-off script
    // answers, before any standing script.
    SimSettings *settings = nullptr;

private:
    uint8_t address_;
    std::map<uint8_t, QList<Message>> standing_;
    std::map<uint8_t, std::deque<QList<Message>>> once_;
    std::vector<Responder> responders_;
    DirectReceiver receiver_;
    FakeSerialPort *port_ = nullptr;
    std::function<void(const Message &)> deliver_;
};
