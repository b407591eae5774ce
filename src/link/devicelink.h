#pragma once

#include "link/busframe.h"
#include "link/buslink.h"
#include "link/deviceport.h"
#include "link/direct.h"
#include "link/messages.h"
#include "link/serialport.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

// Which link the main window's check boxes choose.
enum class LinkKind { Direct, QBRA, Valtor };

// The serial link to the devices: the port, the direct and bus receivers, the
// bus poll and its reply timer. It hands every complete device message on as
// the argument of messageReceived(), and is the device port of the device
// windows.
//
// The link kind and the board address are never stored here: they are read
// from the Settings at every send, received byte and time-out, so the user's
// choice holds from the next byte on.
class DeviceLink : public QObject, public DevicePort, private BusLink::Host
{
    Q_OBJECT
public:
    static constexpr int64_t linkDisconnected = 0;
    static constexpr int64_t linkConnecting = 1; // bus link waiting for its first reply
    static constexpr int64_t linkConnected = 2;

    // What the link reads live from its surroundings.
    class Settings
    {
    public:
        virtual ~Settings() = default;
        virtual LinkKind linkKind() const = 0;
        virtual BoardAddress boardAddress() const = 0;
        // Whether log lines are wanted; none is built while it is false.
        virtual bool logging() const = 0;
    };

    DeviceLink(std::unique_ptr<SerialPort> port, Settings &settings, QObject *parent = nullptr);
    ~DeviceLink() override;

    SerialPort *port() const { return port_.get(); }
    // The device of the last successful open.
    const QString &deviceName() const { return device_; }
    QTimer *replyTimer() { return &replyTimer_; }

    // Opens the port for the link kind chosen now: a direct link is
    // established at once, a bus link waits for the reply to its first frame.
    // Whatever was waiting in the port before the open is dropped unread.
    bool open(const QString &device);
    // Stops the reply timer and closes the port; state 0.
    void close();

    // ---- DevicePort ----
    bool mainLinkConnected() const override { return ConnectionStatus == linkConnected; }
    void SendKRVmessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data) override;
    void SignalDisconnect(uint8_t address) override { emit disconnectSignalled(address); }
    // While a message is being handed on, the byte loop reads nothing more: a
    // box open inside a window's reply handler holds every reply behind it.
    bool replyWaiting(uint8_t) const override { return handingOver_ > 0; }

    // The byte loop, run by the port's data-received event: every byte
    // available goes to the receiver of the link kind chosen at that byte.
    void serialComm_DataReceived();
    void ReceiveDirectByte(uint8_t byte);
    void ReceiveQBRAByte(uint8_t byte);
    void ReceiveValtorByte(uint8_t byte);
    // Build the next frame of their bus and transmit it: the first frame of a
    // connect; after it, each valid reply brings the next through the bus poll.
    void SendQBRAMessage();
    void SendValtorMessage();
    // The bus reply timer fired.
    void timerValtorResponse_Action();
    // Take the device message, if any, out of the bus reply in hand and hand it on.
    void ProcessQBRAMessage();
    void ProcessValtorMessage();
    // Logs inKRVmessage and hands it on.
    void ProcessKRVmessage();

    // ---- State, by the names the main window gives it ----
    int64_t ConnectionStatus = linkDisconnected;
    structKRVmessage inKRVmessage{};
    uint8_t inKRVchecksum = 0;
    uint8_t inKRVstate = DirectReceive::kIdle;
    BusLink bus{*this};

signals:
    // One complete device message, from any link.
    void messageReceived(const structKRVmessage &message);
    // A log line with its line end, only while Settings::logging() holds.
    void logLine(const QString &text);
    // A send while the link is closed: nothing went out.
    void sendRefused();
    // Right before a frame's bytes are written.
    void beforeTransmit();
    // The link state changed (after open, first bus reply, close).
    void stateChanged(int64_t state);
    // The bus gave up after its last retransmission.
    void noResponse(BusMode mode);
    // A device window ended its connection.
    void disconnectSignalled(uint8_t address);
    // The port's device went away or reading failed for good.
    void deviceLost();

private:
    BusMode busMode() const;
    void setState(int64_t state);
    void logEvent(const QString &line);

    void busWrite(uint8_t byte) override;
    void busBeforeTransmit() override { emit beforeTransmit(); }
    void busStartReplyTimer() override;
    void busStopReplyTimer() override { replyTimer_.stop(); }
    int busLinkStatus() const override { return static_cast<int>(ConnectionStatus); }
    void busFirstReply(BusMode mode) override;
    void busProcessReply(BusMode mode) override
    {
        mode == BusMode::Valtor ? ProcessValtorMessage() : ProcessQBRAMessage();
    }
    void busRetransmitting(BusMode name, int count) override;
    void busNoResponse(BusMode name) override { emit noResponse(name); }

    std::unique_ptr<SerialPort> port_;
    Settings &settings_;
    QTimer replyTimer_{this};
    QString device_;
    bool inDataReceived_ = false;
    int handingOver_ = 0;
};
