// The main window's link: sending device messages, dispatch by address,
// connect and disconnect, and the device list. The byte loop and the
// receivers are the DeviceLink's own.
#include "app/windowmain.h"

#include "ui/appservices.h"
#include "ui/canvas.h"
#include "app/orvanel.h"
#include "ui/appsettings.h"
#include "ui/texts.h"
#include "ui/updown.h"
#include "app/windowlog.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"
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
    if (isKnownLanguage(language))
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

void windowMain::DispatchMessage(const structKRVmessage &message)
{
    const uint8_t address = message.Address & 7;
    if (address == 0 && KRNwindow) {
        KRNwindow->ProcessInMessage(message.Command, message.Length, message.Data);
        emit messageHandedOn(address, message.Command, message.Length, message.Data);
    }
    if (address > 0 && KRVwindow[address]) {
        KRVwindow[address]->ProcessInmessage(message.Command, message.Length, message.Data);
        emit messageHandedOn(address, message.Command, message.Length, message.Data);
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
    // The board address in the field is what the frame headers carry.
    if (checkQBRA->isChecked())
        textQBRA_LostFocus();
    ConnectLink();
}

bool windowMain::ConnectLink()
{
    // The row names the device; one that has gone since fails to open.
    const QString device = popupDevices->itemText(popupDevices->currentIndex());
    const bool direct = linkKind() == LinkKind::Direct;
    if (!link_->open(device)) {
        ShowOpenFailure();
        return false;
    }
    popupDevices->setEnabled(false);
    timerDevListUpdate->stop();
    setConnectCaption(buttonConnect, true);
    checkQBRA->setEnabled(false);
    if (direct) {
        if (ModeBasic)
            OpenStandardController();
        return true;
    }
    textQBRA->setEnabled(false);
    updownQBRA->setEnabled(false);
    checkValtor->setEnabled(false);
    return true;
}

void windowMain::Disconnect()
{
    link_->close();
    setConnectCaption(buttonConnect, false);
    LogEvent(QStringLiteral("(COM) Disconnected"));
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
    // A device that went away (an adapter pulled out) ends the link. The
    // windows go off first: in Standard mode window 1 ends the link itself,
    // so it is closed (and logged) once. A late report changes nothing.
    if (!serialComm->isOpen() && ConnectionStatus == linkDisconnected)
        return;
    for (const QPointer<windowKRV> &window : KRVwindow) {
        if (window && window->ConnectionStatus != windowKRV::connOff)
            window->Disconnect();
    }
    if (KRNwindow)
        KRNwindow->timerKRNresponse->stop();
    if (serialComm->isOpen() || ConnectionStatus != linkDisconnected)
        Disconnect();
    AppServices::instance().messageBox(
        this, Texts::get(QStringLiteral("main"), QStringLiteral("connectionLost"), App().Language).arg(link_->deviceName()));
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
