// The bus links of the main window: the glue between the window (its check
// boxes, board address, port, reply timer, log and dispatch) and the bus
// transport in link/buslink.h. The link mode is read from the check boxes at
// every send, byte and time-out.
#include "app/windowmain.h"

#include "ui/appservices.h"
#include "app/orvanel.h"
#include "ui/texts.h"
#include "link/qbraframe.h"
#include "link/valtorframe.h"

#include <QCheckBox>
#include <QPointer>
#include <QTimer>

BoardAddress windowMain::boardAddress() const
{
    return {QBRAaddress, QBRAeXtended != 0};
}

void windowMain::SendQBRAMessage()
{
    bus.sendFrame(BusMode::QBRA, boardAddress());
}

void windowMain::SendValtorMessage()
{
    bus.sendFrame(BusMode::Valtor, boardAddress());
}

void windowMain::TransmitMessage()
{
    bus.transmit();
}

void windowMain::ProcessQBRAMessage()
{
    if (qbra::extractMessage(bus.inMessageBuffer(), inKRVmessage))
        ProcessKRVmessage();
}

void windowMain::ProcessValtorMessage()
{
    if (valtor::extractMessage(bus.inMessageBuffer(), boardAddress(), inKRVmessage))
        ProcessKRVmessage();
}

void windowMain::timerValtorResponse_Action()
{
    bus.replyTimeout(checkValtor->isChecked() ? BusMode::Valtor : BusMode::QBRA);
}

void windowMain::ReceiveQBRAByte(uint8_t byte)
{
    bus.receiveByte(byte, BusMode::QBRA, boardAddress());
}

void windowMain::ReceiveValtorByte(uint8_t byte)
{
    bus.receiveByte(byte, BusMode::Valtor, boardAddress());
}

void windowMain::QueueMessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    bus.enqueue(address, command, length, data);
}

void windowMain::busWrite(uint8_t byte)
{
    serialComm->write(QByteArray(1, static_cast<char>(byte)));
}

void windowMain::busBeforeTransmit()
{
    UpdateClearToSend();
}

void windowMain::busStartReplyTimer()
{
    timerValtorResponse->setSingleShot(true);
    timerValtorResponse->start(BusLink::kReplyTimeoutMs);
}

void windowMain::busStopReplyTimer()
{
    timerValtorResponse->stop();
}

int windowMain::busLinkStatus() const
{
    return static_cast<int>(ConnectionStatus);
}

void windowMain::busFirstReply(BusMode mode)
{
    ConnectionStatus = linkConnected;
    LogEvent(QStringLiteral("(COM) Connected to ") + busLinkName(mode));
}

void windowMain::busProcessReply(BusMode mode)
{
    if (mode == BusMode::Valtor)
        ProcessValtorMessage();
    else
        ProcessQBRAMessage();
}

void windowMain::busRetransmitting(BusMode name, int count)
{
    LogEvent(QStringLiteral("(COM) ") + busName(name) + QStringLiteral(" Retransmit") + QString::number(count));
}

void windowMain::busNoResponse(BusMode name)
{
    QPointer<windowMain> self(this);
    AppServices::instance().messageBox(
        this, Texts::get(QStringLiteral("bus"), QStringLiteral("noResponse"), App().Language).arg(busName(name)));
    if (self)
        Disconnect();
}
