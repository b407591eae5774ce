#include "link/devicelink.h"

#include "link/messagelog.h"
#include "link/qbraframe.h"
#include "link/valtorframe.h"

#include <QPointer>

DeviceLink::DeviceLink(std::unique_ptr<SerialPort> port, Settings &settings, QObject *parent)
    : QObject(parent)
    , port_(std::move(port))
    , settings_(settings)
{
    replyTimer_.setObjectName(QStringLiteral("timerValtorResponse"));
    // Never early: a board answering inside its 100 ms must not get its frame again.
    replyTimer_.setTimerType(Qt::PreciseTimer);
    replyTimer_.setSingleShot(true);
    replyTimer_.setInterval(BusLink::kReplyTimeoutMs);
    connect(&replyTimer_, &QTimer::timeout, this, &DeviceLink::timerValtorResponse_Action);
    connect(port_.get(), &SerialPort::dataReceived, this, &DeviceLink::serialComm_DataReceived);
    connect(port_.get(), &SerialPort::deviceLost, this, &DeviceLink::deviceLost);
}

DeviceLink::~DeviceLink()
{
    port_->disconnect(this);
}

BusMode DeviceLink::busMode() const
{
    return settings_.linkKind() == LinkKind::Valtor ? BusMode::Valtor : BusMode::QBRA;
}

void DeviceLink::setState(int64_t state)
{
    ConnectionStatus = state;
    emit stateChanged(state);
}

void DeviceLink::logEvent(const QString &line)
{
    if (settings_.logging())
        emit logLine(MessageLog::eventLine(line));
}

bool DeviceLink::open(const QString &device)
{
    const LinkKind kind = settings_.linkKind();
    if (!port_->open(device, 19200, 8, kind == LinkKind::Direct ? 0 : 1))
        return false;
    // A pseudo-terminal, and many adapters, keep what the device wrote while
    // the port was closed: late replies of the last connection. Acted on now
    // they would show old notices and send the rest of old chains. A frame
    // begun before the open goes too, so a late tail cannot complete it.
    port_->discardInput();
    inKRVstate = DirectReceive::kIdle;
    device_ = device;
    if (kind == LinkKind::Direct) {
        setState(linkConnected);
        logEvent(QStringLiteral("(COM) KRV Port open"));
        return true;
    }
    bus.start(); // empty receive buffer and queue; the toggle carries on
    setState(linkConnecting);
    const BusMode mode = busMode();
    logEvent(QStringLiteral("(COM) Connecting to ") + busLinkName(mode));
    mode == BusMode::Valtor ? SendValtorMessage() : SendQBRAMessage();
    return true;
}

void DeviceLink::close()
{
    replyTimer_.stop();
    port_->close();
    setState(linkDisconnected);
}

void DeviceLink::SendKRVmessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    if (ConnectionStatus <= linkDisconnected) {
        emit sendRefused();
        return;
    }
    // No frame has more than eight data bytes; such a message is not sent at all.
    if (length > DirectFrame::kMaxLength)
        return;
    if (settings_.logging())
        emit logLine(MessageLog::messageLine(MessageLog::Direction::Sent, address, command, length, data));
    if (settings_.linkKind() != LinkKind::Direct) {
        bus.enqueue(address, command, length, data);
        return;
    }
    emit beforeTransmit();
    inKRVstate = DirectReceive::kIdle;
    const QByteArray frame = DirectFrame::build(address, command, length, data);
    // One write call per byte, as the devices have always been fed.
    for (char byte : frame)
        port_->write(QByteArray(1, byte));
    port_->flush();
}

void DeviceLink::serialComm_DataReceived()
{
    // A message box raised while a message is handled runs the event loop; the
    // loop below picks up whatever arrives meanwhile, so never start a second one.
    if (inDataReceived_)
        return;
    inDataReceived_ = true;
    QPointer<DeviceLink> self(this);
    // A dispatch can close the port (a device window ending the link).
    while (port_->isOpen() && port_->bytesAvailable() > 0) {
        const QByteArray one = port_->read(1);
        if (one.isEmpty())
            break;
        const auto byte = static_cast<uint8_t>(one.at(0));
        switch (settings_.linkKind()) {
        case LinkKind::Valtor:
            ReceiveValtorByte(byte);
            break;
        case LinkKind::QBRA:
            ReceiveQBRAByte(byte);
            break;
        case LinkKind::Direct:
            ReceiveDirectByte(byte);
            break;
        }
        if (!self)
            return;
    }
    inDataReceived_ = false;
}

void DeviceLink::ReceiveDirectByte(uint8_t byte)
{
    if (DirectReceive::feed(byte, inKRVstate, inKRVchecksum, inKRVmessage))
        ProcessKRVmessage();
}

void DeviceLink::ReceiveQBRAByte(uint8_t byte)
{
    bus.receiveByte(byte, BusMode::QBRA, settings_.boardAddress());
}

void DeviceLink::ReceiveValtorByte(uint8_t byte)
{
    bus.receiveByte(byte, BusMode::Valtor, settings_.boardAddress());
}

void DeviceLink::SendQBRAMessage()
{
    bus.sendFrame(BusMode::QBRA, settings_.boardAddress());
}

void DeviceLink::SendValtorMessage()
{
    bus.sendFrame(BusMode::Valtor, settings_.boardAddress());
}

void DeviceLink::timerValtorResponse_Action()
{
    bus.replyTimeout(busMode());
}

void DeviceLink::ProcessQBRAMessage()
{
    if (qbra::extractMessage(bus.inMessageBuffer(), inKRVmessage))
        ProcessKRVmessage();
}

void DeviceLink::ProcessValtorMessage()
{
    if (valtor::extractMessage(bus.inMessageBuffer(), settings_.boardAddress(), inKRVmessage))
        ProcessKRVmessage();
}

void DeviceLink::ProcessKRVmessage()
{
    if (settings_.logging())
        emit logLine(MessageLog::messageLine(MessageLog::Direction::Received, inKRVmessage.Address,
                                             inKRVmessage.Command, inKRVmessage.Length, inKRVmessage.Data));
    // A copy: the receivers reuse inKRVmessage while the message is handled.
    const structKRVmessage message = inKRVmessage;
    QPointer<DeviceLink> self(this);
    ++handingOver_;
    emit messageReceived(message);
    if (self)
        --handingOver_;
}

void DeviceLink::busWrite(uint8_t byte)
{
    port_->write(QByteArray(1, static_cast<char>(byte)));
}

void DeviceLink::busStartReplyTimer()
{
    port_->flush();
    replyTimer_.setSingleShot(true);
    replyTimer_.start(BusLink::kReplyTimeoutMs);
}

void DeviceLink::busFirstReply(BusMode mode)
{
    setState(linkConnected);
    logEvent(QStringLiteral("(COM) Connected to ") + busLinkName(mode));
}

void DeviceLink::busRetransmitting(BusMode name, int count)
{
    logEvent(QStringLiteral("(COM) ") + busName(name) + QStringLiteral(" Retransmit") + QString::number(count));
}
