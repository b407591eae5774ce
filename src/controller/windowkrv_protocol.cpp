// The controller window's protocol side: building and handing over requests,
// the reply watchdog, the connection and the replies that carry the
// connection and the turntable's state.
#include "controller/windowkrv.h"

#include "ui/appservices.h"
#include "ui/canvas.h"
#include "ui/appsettings.h"
#include "ui/updown.h"
#include "link/deviceport.h"
#include "link/replywatchdog.h"
#include "controller/krvconnection.h"
#include "controller/krvreplies.h"
#include "controller/krvrequests.h"
#include "ui/numberfield.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

// Copies the window's state into plain request values, so building the message reads no widgets
// itself; a code for which buildKRVRequest gives no message sends nothing.
void windowKRV::SendKRV(qint64 code)
{
    KRVRequestValues v;
    v.BrugPolariteit = BrugPolariteit;
    v.Direction = Direction;
    v.Target = Target;
    v.TrackRelay = TrackRelay;
    v.ExchangeParam = ExchangeParam;
    // The request builder learns whether the sensor is an angle sensor only from the shown sensor
    // text.
    v.angleSensor = textSensorType->text() == QLatin1String("KRx");
    v.settings = Settings;
    v.addressText = textKRVaddress->text();
    if (const auto message = buildKRVRequest(code, v))
        SendKRVMessage(*message);
}

void windowKRV::SendKRVMessage(KRVMessage message)
{
    // Any state past connOff may send, including connecting and disconnecting. This lets the
    // version request go out while connecting and the off command go out while disconnecting.
    if (ConnectionStatus > connOff) {
        // Armed before the hand-over: a reply that the transport delivers
        // before it returns must find the watchdog running, to stop it.
        replyWatchdog_->arm();
        HandOver(message);
    } else {
        AppServices::instance().messageBox(this, KRVNoConnectionText(Language));
    }
}

// Without a port no reply can be waiting.
bool windowKRV::ReplyHeldByLink() const
{
    return port_ && port_->replyWaiting(static_cast<uint8_t>(KRVaddress));
}

// Runs when no reply arrived in time.
void windowKRV::timerKRVresponse_Action()
{
    // The answer may be here already, unread behind a box: wait on.
    if (ReplyHeldByLink()) {
        replyWatchdog_->arm();
        return;
    }
    // The connection is ended before the box opens, so the window is already off while the box
    // waits.
    Disconnect();
    AppServices::instance().messageBox(this, KRVNoResponseText(Language));
}

// ---- Connection ----

void windowKRV::ApplyConnectionCaptions(bool on)
{
    // When no captions come back for this state and language, the current ones stay.
    if (const auto captions = KRVConnectionCaptionsFor(on, Language)) {
        buttonConnect->setText(captions->button);
        labelState->setText(captions->state);
    }
}

void windowKRV::Connect()
{
    // The connection table decides; only a state whose Connect step is ConnectRequest proceeds, so
    // a second press while connecting does nothing.
    const KRVConnStep step = KRVConnectionStep(static_cast<int>(ConnectionStatus), KRVConnEvent::Connect);
    if (step.action != KRVConnAction::ConnectRequest)
        return;
    ApplyConnectionCaptions(true);
    // The status moves on before the version request, so SendKRVMessage sees a state past connOff
    // and sends it.
    ConnectionStatus = step.next;
    SendKRV(KRVCommand::cmdKRVVersion);
}

void windowKRV::RequestDisconnect()
{
    // From a state with an off command, that command is sent and the reply ends the connection;
    // from any other state, such as connecting, the window disconnects at once.
    const KRVConnStep step = KRVConnectionStep(static_cast<int>(ConnectionStatus), KRVConnEvent::RequestDisconnect);
    if (step.action == KRVConnAction::DisconnectRequest) {
        ConnectionStatus = step.next;
        SendKRV(KRVCommand::cmdKRVDisconnect);
    } else {
        Disconnect();
    }
}

void windowKRV::Disconnect()
{
    // The poll and the watchdog stop first, so neither timer fires into a window that is half
    // reset.
    timerTestSensors->stop();
    replyWatchdog_->stop();
    buttonTestSensors->setEnabled(true);
    ResetSensorTestDisplay();
    for (int i = 0; i < 48; ++i)
        SensorActive[i] = 0;
    canvasDS->invalidate();
    buttonSetKRVaddress->hide();
    // A setup under way is left through the phase change, which applies its step and puts the
    // setup controls back.
    if (KRxInstelFase() > KRxFaseIdle)
        KRxInstelFase(KRxFaseIdle);
    ApplyConnectionCaptions(false);
    // The status is off before the main side is told.
    ConnectionStatus = connOff;
    SignalMainDisconnect();
}

void windowKRV::SetAddress(uint8_t address)
{
    // KRVaddress is the address every port call uses, so the field and the title follow it here.
    KRVaddress = address;
    textKRVaddress->setText(QString::number(address));
    setWindowTitle(QStringLiteral("Orvanel: KRV ") + QString::number(address));
}

void windowKRV::SetWorkingMode(bool visible)
{
    buttonConnect->setVisible(visible);
    labelKRVaddress->setVisible(visible);
    updownKRVaddress->setVisible(visible);
    textKRVaddress->setVisible(visible);
}

// ---- Replies ----

void windowKRV::ProcessInmessage(uint8_t command, uint8_t length, const DataBytes &data)
{
    using namespace KRVCommand;
    // Any reply stops the watchdog, even one rejected next, because the controller did answer.
    replyWatchdog_->stop();
    // A command with an unexpected length is dropped before any data byte is read.
    if (!KRVReplyAccepted(command, length))
        return;
    switch (command) {
    case cmdKRVStart:
        // A reply to Start is followed by a status request, which fills in motor state and
        // position.
        SendKRV(cmdKRVStatus);
        break;
    case cmdKRVDisconnect:
        // The off reply ends the connection only where the table says so; in other states it is
        // ignored.
        if (KRVConnectionStep(static_cast<int>(ConnectionStatus), KRVConnEvent::DisconnectReply).action
            == KRVConnAction::Disconnect)
            Disconnect();
        break;
    case cmdKRVStatus:
        ReplyStatus(false, data);
        break;
    case cmdKRVStatusUpdate:
        ReplyStatus(true, data);
        break;
    case cmdKRVPolarity:
        // The controller's own polarity overrides the local flip the button made.
        BrugPolariteit = data[0];
        buttonPolarity->setIcon(QIcon(BrugPolariteit == 0 ? PoIS() : PoIX()));
        break;
    case cmdKRVVersion:
        ReplyVersion(data);
        break;
    case cmdKRVSensorType:
        ReplySensorType(length, data);
        break;
    case cmdKRVSensorState:
        // The two data bytes update the sensor flags, and the canvas shows them.
        KRVApplySensorState(SensorActive, data[0], data[1]);
        canvasDS->invalidate();
        break;
    case cmdKRVSetAddress:
        if (const auto notice = KRVAddressNotice(data[0], appSettings().Language))
            AppServices::instance().messageBox(this, *notice);
        break;
    // These replies belong to the angle sensor setup.
    case cmdKRVReadAngle:
    case cmdKRVReadPosition:
    case cmdKRVSavePosition:
    case cmdKRVErasePositions:
        ProcessPositionReply(command, length, data);
        break;
    default:
        // Every other accepted command is taken as part of a settings exchange.
        ProcessSettingsReply(command, length, data);
        break;
    }
}

void windowKRV::ReplyVersion(const DataBytes &data)
{
    // The version reply moves the connection on in the table, for example from connecting to
    // connected.
    ConnectionStatus = KRVConnectionStep(static_cast<int>(ConnectionStatus), KRVConnEvent::VersionReply).next;
    Version[0] = data[0];
    Version[1] = data[1];
    Version[2] = data[2];
    textSystemVersion->setText(KRVVersionText(Version[0], Version[1], Version[2]));
    // Major version 6 gets the V6 motor page; within it, the relay-hold and auto-polarity rows
    // appear only for versions that KRVHasRelayHoldSettings accepts.
    const bool firmware6 = Version[0] == 6;
    if (firmware6) {
        panelControlsV6->setCurrentIndex(pageMotorV6);
        const bool relayHold = KRVHasRelayHoldSettings(Version[1], Version[2]);
        for (QWidget *w : {static_cast<QWidget *>(labelRelayHold), static_cast<QWidget *>(sliderRelayHold),
                           static_cast<QWidget *>(textRelayHold), static_cast<QWidget *>(labelAutoPolarity),
                           static_cast<QWidget *>(sliderAutoPolarity), static_cast<QWidget *>(textAutoPolarity)})
            w->setVisible(relayHold);
    } else {
        panelControlsV6->setCurrentIndex(pageMotorBasic);
    }
    panelControlsV6->setVisible(true);
    // A V6 controller is asked for its sensor type first, and that reply sends Start and the first
    // settings read. Older versions send both at once.
    if (firmware6) {
        SendKRV(KRVCommand::cmdKRVSensorType);
    } else {
        SensorType = sensorUnknown;
        textSensorType->clear();
        SendKRV(KRVCommand::cmdKRVStart);
        // ExchangeParam must be set before the settings request, because SendKRV copies it into
        // the request values.
        ExchangeParam = KRVExchange::ExchangeReadBasic;
        SendKRV(KRVCommand::cmdKRVSettingsBasic);
    }
}

void windowKRV::ReplySensorType(uint8_t length, const DataBytes &data)
{
    // The raw type byte is kept; the view derived from it picks the page, the visible rows and the
    // setup button.
    SensorType = data[0];
    const KRVSensorTypeView view = KRVSensorTypeFor(SensorType, appSettings().Language);
    textSensorType->setText(view.text);
    panelControlsKRx->setCurrentIndex(view.page);
    panelControlsKRx->setVisible(view.slowdownRow);
    buttonKRxSetup->setVisible(view.setupButton);
    label6AccDelay->setVisible(view.accDelayRow);
    text6AccDelay->setVisible(view.accDelayRow);
    // The number of tracks comes from the reply, so Target clamping and the 180 button follow the
    // controller.
    MaxSensor = KRVMaxSensorFor(length, data);
    if (Position == 0) {
        // The field must show the target that Start will send.
        Target = MaxSensor;
        txtTarget->setText(NumberField::twoDigits(Target));
        canvasDS->invalidate();
    }
    // As with old firmware, the exchange step is set between Start and the settings request that
    // carries it.
    SendKRV(KRVCommand::cmdKRVStart);
    ExchangeParam = KRVExchange::ExchangeReadV6;
    SendKRV(KRVCommand::cmdKRVCalibration);
}

void windowKRV::ReplyStatus(bool update, const DataBytes &data)
{
    // The motor state is taken from every status reply, even one whose position is rejected.
    Motor_Status = data[0];
    if (update) {
        // Updates come unasked, up to line rate.
        Position = data[1];
        txtPositionText.set(NumberField::twoDigits(Position));
    } else if (data[1] >= 1 && data[1] <= 48) {
        // An answer comes once per request: at once.
        Position = data[1];
        Target = data[1];
        txtPositionText.setNow(NumberField::twoDigits(Position));
        txtTarget->setText(NumberField::twoDigits(Position));
    }
    canvasDS->invalidate();
    RunMotorIcon();
}

void windowKRV::RunMotorIcon()
{
    // The icon turns only while the motor runs either way; the timer is started only when idle, so
    // frequent status updates do not keep resetting its interval.
    if (Motor_Status == motorClockwise || Motor_Status == motorCounterClockwise) {
        timerIcon->setSingleShot(false);
        if (!timerIcon->isActive())
            timerIcon->start();
    } else {
        timerIcon->stop();
    }
}

// ---- The main window's side ----

void windowKRV::HandOver(const KRVMessage &message)
{
    // Without a port the message is dropped; the watchdog that SendKRVMessage armed then runs out
    // and disconnects.
    if (port_)
        port_->SendKRVmessage(static_cast<uint8_t>(KRVaddress), message.Command, message.Length, message.Data);
}

void windowKRV::SignalMainDisconnect()
{
    if (port_)
        port_->SignalDisconnect(static_cast<uint8_t>(KRVaddress));
}
