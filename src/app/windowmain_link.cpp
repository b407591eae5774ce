// The main window's link: sending device messages, the byte loop, the direct
// receiver, dispatch by address, connect and disconnect, and the device list.
#include "app/windowmain.h"

#include "ui/appservices.h"
#include "ui/canvas.h"
#include "app/orvanel.h"
#include "ui/texts.h"
#include "ui/updown.h"
#include "app/windowlog.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"
#include "link/direct.h"
#include "link/messagelog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The connect button's captions are set by three separate tests of the
// language: a code other than the three leaves the caption as it is.
void setConnectCaption(QPushButton *button, bool connected)
{
    const QString &language = App().Language;
    if (language == QLatin1String("EN") || language == QLatin1String("NL")
        || language == QLatin1String("DE"))
        button->setText(Texts::get(QStringLiteral("main"),
                                   connected ? QStringLiteral("disconnect") : QStringLiteral("connect"),
                                   language));
}

} // namespace

void windowMain::LogText(const QString &text)
{
    if (!App().LogMessages)
        return;
    if (windowLog *log = windowLog::existing())
        log->Append(text);
}

void windowMain::LogEvent(const QString &line)
{
    if (App().LogMessages)
        LogText(MessageLog::eventLine(line));
}

void windowMain::UpdateClearToSend()
{
    canvasHOLK->setVisible(serialComm->clearToSend());
    labelNoCTS->setVisible(canvasHOLK->isHidden());
}

void windowMain::SendKRVmessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data)
{
    if (ConnectionStatus <= linkDisconnected) {
        AppServices::instance().beep();
        return;
    }
    // No frame has more than eight data bytes; such a message is not sent at all.
    if (length > DirectFrame::kMaxLength)
        return;
    if (App().LogMessages)
        LogText(MessageLog::messageLine(MessageLog::Direction::Sent, address, command, length, data));
    if (checkQBRA->isChecked()) {
        QueueMessage(address, command, length, data);
        return;
    }
    UpdateClearToSend();
    inKRVstate = DirectReceive::kIdle;
    const QByteArray frame = DirectFrame::build(address, command, length, data);
    // One write call per byte, as the devices have always been fed.
    for (char byte : frame)
        serialComm->write(QByteArray(1, byte));
}

void windowMain::serialComm_DataReceived()
{
    // A message box raised while a message is handled runs the event loop; the
    // loop below picks up whatever arrives meanwhile, so never start a second one.
    if (inDataReceived_)
        return;
    inDataReceived_ = true;
    QPointer<windowMain> self(this);
    // A dispatch can close the port (a device window ending the link).
    while (serialComm->isOpen() && serialComm->bytesAvailable() > 0) {
        const QByteArray one = serialComm->read(1);
        if (one.isEmpty())
            break;
        const auto byte = static_cast<uint8_t>(one.at(0));
        if (checkValtor->isChecked())
            ReceiveValtorByte(byte);
        else if (checkQBRA->isChecked())
            ReceiveQBRAByte(byte);
        else
            ReceiveDirectByte(byte);
        if (!self)
            return;
    }
    inDataReceived_ = false;
}

void windowMain::ReceiveDirectByte(uint8_t byte)
{
    if (DirectReceive::feed(byte, inKRVstate, inKRVchecksum, inKRVmessage))
        ProcessKRVmessage();
}

void windowMain::ProcessKRVmessage()
{
    if (App().LogMessages)
        LogText(MessageLog::messageLine(MessageLog::Direction::Received, inKRVmessage.Address,
                                        inKRVmessage.Command, inKRVmessage.Length, inKRVmessage.Data));
    const DataBytes data = inKRVmessage.Data;
    const uint8_t address = inKRVmessage.Address & 7;
    const uint8_t command = inKRVmessage.Command;
    const uint8_t length = inKRVmessage.Length;
    if (address == 0 && KRNwindow) {
        KRNwindow->ProcessInMessage(command, length, data);
        emit messageHandedOn(address, command, length, data);
    }
    if (address > 0 && KRVwindow[address]) {
        KRVwindow[address]->ProcessInmessage(command, length, data);
        emit messageHandedOn(address, command, length, data);
    }
}

void windowMain::ShowOpenFailure()
{
    AppServices::instance().beep();
    AppServices::instance().messageBox(this, Texts::get(QStringLiteral("main"), QStringLiteral("openFailed"),
                                                        App().Language));
}

void windowMain::buttonConnect_Action()
{
    if (ConnectionStatus == linkConnecting)
        return;
    if (ConnectionStatus == linkConnected) {
        if (ModeBasic && KRVwindow[1])
            KRVwindow[1]->RequestDisconnect();
        else
            Disconnect();
        return;
    }

    const int row = popupDevices->currentIndex();
    if (row < 0) {
        buttonConnect->setEnabled(false);
        return;
    }
    if (checkQBRA->isChecked()) {
        // The board address in the field is what the frame headers carry.
        textQBRA_LostFocus();
        ConnectBus();
    } else {
        ConnectDirect();
    }
}

bool windowMain::ConnectBus()
{
    const QString device = popupDevices->itemText(popupDevices->currentIndex());
    if (!serialComm->open(device, 19200, 8, 1)) {
        ShowOpenFailure();
        return false;
    }
    popupDevices->setEnabled(false);
    timerDevListUpdate->stop();
    setConnectCaption(buttonConnect, true);
    checkQBRA->setEnabled(false);
    textQBRA->setEnabled(false);
    updownQBRA->setEnabled(false);
    checkValtor->setEnabled(false);
    bus.start(); // empty receive buffer and queue; the toggle carries on
    ConnectionStatus = linkConnecting;
    if (checkValtor->isChecked()) {
        LogEvent(QStringLiteral("(COM) Connecting to Valtor"));
        SendValtorMessage();
    } else {
        LogEvent(QStringLiteral("(COM) Connecting to QBRA"));
        SendQBRAMessage();
    }
    return true;
}

bool windowMain::ConnectDirect()
{
    // The row names the device; one that has gone since fails to open.
    const QString device = popupDevices->itemText(popupDevices->currentIndex());
    if (!serialComm->open(device, 19200, 8, 0)) {
        ShowOpenFailure();
        return false;
    }
    popupDevices->setEnabled(false);
    timerDevListUpdate->stop();
    setConnectCaption(buttonConnect, true);
    ConnectionStatus = linkConnected;
    LogEvent(QStringLiteral("(COM) KRV Port open"));
    checkQBRA->setEnabled(false);
    if (ModeBasic)
        OpenStandardController();
    return true;
}

void windowMain::Disconnect()
{
    timerValtorResponse->stop();
    serialComm->close();
    setConnectCaption(buttonConnect, false);
    LogEvent(QStringLiteral("(COM) Disconnected"));
    ConnectionStatus = linkDisconnected;
    checkQBRA->setEnabled(true);
    textQBRA->setEnabled(true);
    updownQBRA->setEnabled(true);
    checkValtor->setEnabled(true);
    labelNoCTS->setVisible(false);
    canvasHOLK->setVisible(true);
    popupDevices->setEnabled(true);
    timerDevListUpdate->start();
}

void windowMain::SignalDisconnect(uint8_t address)
{
    if (address == 1 && ModeBasic)
        Disconnect();
}

void windowMain::serialComm_DeviceLost()
{
    // A device that went away (an adapter pulled out) ends the link; the
    // device windows learn of it as of any silence.
    if (serialComm->isOpen() || ConnectionStatus != linkDisconnected)
        Disconnect();
}

void windowMain::timerDevListUpdate_Action()
{
    const QStringList devices = serialComm->deviceNames();
    if (popupDevices->count() == devices.size())
        return;
    {
        // Filling a list selects its first row by itself: the list ends with
        // no row selected, and the button follows once, below.
        const QSignalBlocker blocker(popupDevices);
        popupDevices->clear();
        popupDevices->addItems(devices);
        popupDevices->setCurrentIndex(-1);
    }
    popupDevices_Change();
}

void windowMain::popupDevices_Change()
{
    buttonConnect->setEnabled(popupDevices->currentIndex() != -1);
}
