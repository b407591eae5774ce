// The main window's bus handlers: thin forwards to the link's bus poll, and
// what the link reads of the window (link kind, board address, logging).
#include "app/windowmain.h"

#include "app/orvanel.h"
#include "ui/appservices.h"
#include "ui/texts.h"

#include <QCheckBox>
#include <QPointer>

BoardAddress windowMain::boardAddress() const
{
    return {QBRAaddress, QBRAeXtended != 0};
}

LinkKind windowMain::linkKind() const
{
    if (checkValtor->isChecked())
        return LinkKind::Valtor;
    return checkQBRA->isChecked() ? LinkKind::QBRA : LinkKind::Direct;
}

bool windowMain::logging() const
{
    return App().LogMessages;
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
    link_->processBusReply(BusMode::QBRA);
}

void windowMain::ProcessValtorMessage()
{
    link_->processBusReply(BusMode::Valtor);
}

void windowMain::timerValtorResponse_Action()
{
    link_->replyTimeout();
}

void windowMain::ReceiveQBRAByte(uint8_t byte)
{
    link_->receiveBusByte(byte, BusMode::QBRA);
}

void windowMain::ReceiveValtorByte(uint8_t byte)
{
    link_->receiveBusByte(byte, BusMode::Valtor);
}

void windowMain::QueueMessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    bus.enqueue(address, command, length, data);
}

void windowMain::busNoResponse(BusMode name)
{
    QPointer<windowMain> self(this);
    AppServices::instance().messageBox(
        this, Texts::get(QStringLiteral("bus"), QStringLiteral("noResponse"), App().Language).arg(busName(name)));
    if (self)
        Disconnect();
}
