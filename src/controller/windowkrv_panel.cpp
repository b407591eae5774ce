// The controller window's own events: life cycle, texts, drawing, timers and
// the operating panel.
#include "controller/windowkrv.h"

#include "ui/appservices.h"
#include "ui/canvas.h"
#include "ui/labelfit.h"
#include "ui/appsettings.h"
#include "ui/pictures.h"
#include "ui/showinfront.h"
#include "ui/texts.h"
#include "ui/numberfield.h"
#include "controller/krvrequests.h"
#include "controller/turntabledrawing.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Every caption of this window comes from the "krv" section of the text table, looked up by key in
// the given language column; state-dependent captions use the control's name plus a suffix such as
// ".on"/".off" or ".engaged"/".released".
QString krvText(const char *key, const QString &language)
{
    return Texts::get(QStringLiteral("krv"), QLatin1String(key), language);
}

// The controls whose caption is the same in every state; each one's text sits
// in the table under its own name.
constexpr const char *kFixedCaptions[] = {
    "buttonReadValues",     "buttonWriteValues",      "buttonResetValues",     "buttonCalibrate",
    "buttonTrackRelay",     "buttonKRxCancelSetup",   "buttonKRxDeleteLast",   "buttonKRxErase",
    "ButtonKRxReadAll",     "buttonKRxRestart",       "buttonKRxReverse",      "buttonKRxSaveTrack",
    "buttonKRxSetup",       "buttonKRxWriteAll",      "buttonKRxRed",          "buttonKRxGreen",
    "buttonKRxState",       "buttonKRxUpdate",        "labelMinSpeed",         "labelMaxSpeed",
    "labelAccDelay",        "label6AccDelay",         "label6MotorFactor",     "labelSlowdownPositions",
    "labelEndspeedCorrection", "labelKickstartSpeed", "labelKickstartDuration", "labelPWMFrequency",
    "labelStartDelay",      "labelBellDelay",         "labelEStopSensorDelay", "labelEndpointDelay",
    "labelShutdownDelay",   "labelSystemVersion",     "labelPolarity",         "labelPosition",
    "labelTarget",          "labelNotCalibrated",     "labelSlowdownAngle",    "labelAutoPolarity",
    "labelRelayHold",       "labelKRxAngle",          "check6Manual",          "labelKRxPosition",
    "labelKRxChange",       "buttonSetKRVaddress",
};

// Only buttons, labels and line edits take a caption here; a widget of any other type found under
// a fixed name is left as it is.
void setCaption(QWidget *control, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setText(text);
}

// The test button's two captions are fixed literals and do not come from the text table, so they
// read the same in every language.
const QString kSensorTest = QStringLiteral("Sensor Test");
const QString kSensorReset = QStringLiteral("Sensor Reset");

} // namespace

// Index tells the rotate buttons apart, so one pair of press/release handlers can serve all of
// them and pass the index on to buildKRVRotate.
buttonKRxRotateClass::buttonKRxRotateClass(int index, QWidget *parent)
    : QPushButton(parent), Index(index)
{
}

void buttonKRxRotateClass::mousePressEvent(QMouseEvent *event)
{
    // The base handling runs first so the button's own pressed state is set before listeners see
    // the signal.
    QPushButton::mousePressEvent(event);
    // The point is in the button's own coordinates.
    emit mouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void buttonKRxRotateClass::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    emit mouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

// These forward to the free picture functions of the same name; the results serve as the icons of
// the direction and polarity buttons.
QPixmap windowKRV::cw_arrow() { return ::cw_arrow(); }
QPixmap windowKRV::ccw_arrow() { return ::ccw_arrow(); }
QPixmap windowKRV::PoIS() { return ::PoIS(); }
QPixmap windowKRV::PoIX() { return ::PoIX(); }

void windowKRV::Show()
{
    showInFront(this);
}

// ---- Life cycle ----

void windowKRV::Event_Open()
{
    // Clears the 48 sensor flags and the three version parts, so a reopened window shows no sensor
    // or firmware state from an earlier session before the first reply comes in.
    for (int i = 0; i < 48; ++i)
        SensorActive[i] = 0;
    for (int i = 0; i < 3; ++i)
        Version[i] = 0;
    // Only the value fields are filled from Settings here; the sliders are not moved.
    DisplaySliderValues();
}

bool windowKRV::Event_CancelClose(bool)
{
    // Returning false means closing is never refused.
    return false;
}

void windowKRV::Event_Close()
{
    emit closed();
}

// ---- Texts ----

void windowKRV::SetLanguage(const QString &language)
{
    // Language holds the column that languageColumn derives, not the name as passed in; every
    // later lookup in this method uses that column.
    Language = languageColumn(language);

    // State-dependent captions are picked from the current state, so switching language
    // mid-connection keeps them matching that state.
    const bool on = ConnectionStatus == connConnected;
    buttonConnect->setText(krvText(on ? "buttonConnect.on" : "buttonConnect.off", Language));
    labelState->setText(krvText(on ? "labelState.on" : "labelState.off", Language));
    buttonEStop->setText(krvText(EStopActive ? "buttonEStop.engaged" : "buttonEStop.released", Language));
    // Only the two sensor states with a translated text are rewritten here. Any other type keeps
    // the text its reply set, and the poll and the request builder compare that text with "KRx",
    // so translating it would change the command they send.
    if (SensorType == sensorNone)
        textSensorType->setText(krvText("textSensorType.none", Language));
    else if (SensorType == sensorFailure)
        textSensorType->setText(krvText("textSensorType.fail", Language));

    // Controls are found by object name; a name with no matching child is skipped.
    for (const char *name : kFixedCaptions)
        if (auto *control = findChild<QWidget *>(QLatin1String(name)))
            setCaption(control, krvText(name, Language));
    // Translations differ in length, so the version label's font is fitted again after its new
    // text.
    fitLabelFont(labelSystemVersion, kSmallLabelPixels);

    // The pair editor's texts depend on the language, so while that phase is active they are
    // rebuilt at once.
    if (KRxInstelFase() == KRxFaseEdit)
        KRxToonAfrit();
}

// ---- Drawing ----

TurntableSnapshot windowKRV::canvasDSSnapshot()
{
    // The snapshot copies every value the picture draws, so the drawing code compares plain values
    // and never reads the window's fields itself.
    TurntableSnapshot s;
    s.setupPhase = KRxInstelFase();
    s.maxSensor = MaxSensor;
    s.position = Position;
    s.target = Target;
    for (size_t i = 0; i < s.sensorActive.size(); ++i)
        s.sensorActive[i] = SensorActive[i];
    s.motorStatus = Motor_Status;
    s.iconAngle = IconAngle;
    s.sensorAngle = KRx.KRxAngle;
    s.zeroPoint = KRx.KRxZeroPoint;
    // Each recorded flag and each two-angle table row is copied one by one, bounded by the
    // snapshot's own array sizes.
    for (size_t j = 0; j < s.recorded.size(); ++j)
        s.recorded[j] = KRx.AfrittenInitialisatie[j];
    for (size_t r = 0; r < s.table.size(); ++r)
        s.table[r] = {KRx.AfrittenTabel[r][0], KRx.AfrittenTabel[r][1]};
    return s;
}

// Gives the area the next frame must repaint: what changed between the snapshot and what the kept
// picture last drew.
QRegion windowKRV::canvasDS_FrameArea()
{
    // One rectangle: through a ragged clip Qt hands the copy of the kept
    // picture to its thread pool in pieces, which costs far more than copying
    // the few pixels more.
    return canvasDSPicture_.changedArea(canvasDSSnapshot(), TurntablePictures::fromResources()).boundingRect();
}

void windowKRV::canvasDS_Paint(QPainter &g)
{
    // draw paints from a fresh snapshot and returns the area whose content it changed, which can
    // reach beyond the area Qt asked for.
    const QRegion drawn = canvasDSPicture_.draw(g, canvasDSSnapshot(), TurntablePictures::fromResources());
    // The values changed since the frame asked for this paint: what changed
    // outside it shows at the next paint, at once.
    const QRegion missed = drawn - canvasDS->paintRegion();
    if (!missed.isEmpty())
        canvasDS->update(missed);
}

// ---- Timers ----

void windowKRV::timerIcon_Action()
{
    // Turns the motor icon 15 degrees per tick. After the first step from 0 the angle stays within
    // 15..360: 345 becomes 360 and stays there, then 375 wraps to 15.
    IconAngle += 15;
    if (IconAngle > 360)
        IconAngle -= 360;
    // The canvas is redrawn for each tick; the picture decides from the snapshot which pixels
    // actually change.
    canvasDS->invalidate();
}

void windowKRV::timerTestSensors_Action()
{
    // An angle sensor ("KRx") is polled for its angle; any other sensor type is polled for its
    // on/off states.
    if (ConnectionStatus == connConnected) {
        // One poll request in flight at most: a pending reply holds the next
        // one back, and so does a reply the link holds unread.
        if (!timerKRVresponse->isActive() && !ReplyHeldByLink())
            SendKRV(textSensorType->text() == QLatin1String("KRx") ? KRVCommand::cmdKRVReadAngle
                                                                    : KRVCommand::cmdKRVSensorState);
        return;
    }
    // The connection is being opened or ended: the poll stops; Disconnect does the rest.
    timerTestSensors->stop();
    // The poll stopped on its own, so the button and the angle and level fields are put back as
    // well.
    ResetSensorTestDisplay();
}

// Puts the test button and the angle and level fields back to idle. It neither stops the timer nor
// clears sensor flags; callers do that where needed.
void windowKRV::ResetSensorTestDisplay()
{
    buttonTestSensors->setText(kSensorTest);
    TestSensors = false;
    labelKRxAngle->hide();
    textKRxAngle->hide();
    labelKRxLVL->hide();
    textKRxLVL->hide();
}

void windowKRV::buttonTestSensors_Action()
{
    // Without a live connection a poll could not be sent, so the press only beeps.
    if (ConnectionStatus != connConnected) {
        AppServices::instance().beep();
        return;
    }
    if (!TestSensors) {
        // The timer repeats, so each tick sends one poll until the test is stopped.
        timerTestSensors->setSingleShot(false);
        timerTestSensors->start();
        buttonTestSensors->setText(kSensorReset);
        TestSensors = true;
        // Only an angle sensor has an angle to show.
        if (textSensorType->text() == QLatin1String("KRx")) {
            labelKRxAngle->show();
            textKRxAngle->show();
        }
        return;
    }
    // Stopping also clears all 48 sensor flags and redraws, so no sensor stays lit from the last
    // poll.
    ResetSensorTestDisplay();
    timerTestSensors->stop();
    for (int i = 0; i < 48; ++i)
        SensorActive[i] = 0;
    canvasDS->invalidate();
}

// ---- Connection and address ----

void windowKRV::buttonConnect_Action()
{
    switch (ConnectionStatus) {
    case connOff:
        Connect(); // on texts, connecting, version request
        break;
    case connConnected:
        RequestDisconnect(); // disconnecting, off command; its reply ends the connection
        break;
    default:
        break; // an attempt or an off command under way: the watchdog ends it if no reply comes
    }
}

void windowKRV::updownKRVaddress_Up()
{
    // The typed address is clamped to 0..7 first. Up stops at 7 ("3" gives "4", "7" stays "7");
    // the set button is shown either way, so the shown address can be sent.
    const qint64 address = NumberField::whole(textKRVaddress->text(), 0, 7);
    if (address < 7)
        textKRVaddress->setText(QString::number(address + 1));
    buttonSetKRVaddress->show();
}

void windowKRV::updownKRVaddress_Down()
{
    const qint64 address = NumberField::whole(textKRVaddress->text(), 0, 7);
    // Down stops at 1, so 0 can only be reached by typing it.
    if (address > 1)
        textKRVaddress->setText(QString::number(address - 1));
    buttonSetKRVaddress->show();
}

void windowKRV::buttonSetKRVaddress_Action()
{
    // The new address goes out as text: SendKRV copies the address field into the request values.
    SendKRV(KRVCommand::cmdKRVSetAddress);
}

// ---- Operating panel ----

void windowKRV::buttonStart_Action()
{
    // SendKRV takes the current Target and Direction from the window when it builds the message.
    SendKRV(KRVCommand::cmdKRVGoToTrack);
}

void windowKRV::txtTarget_TextChange()
{
    // Target is clamped to 1..MaxSensor on every keystroke, but the field text is left alone until
    // focus leaves, so typing is not disturbed.
    Target = NumberField::whole(txtTarget->text(), 1, MaxSensor);
}

void windowKRV::txtTarget_LostFocus()
{
    Target = NumberField::whole(txtTarget->text(), 1, MaxSensor);
    // On leaving the field the clamped value is written back in two-digit form, so the field and
    // Target agree again.
    txtTarget->setText(NumberField::twoDigits(Target));
    canvasDS->invalidate();
}

void windowKRV::udTarget_Up()
{
    // At or past the top wraps to 1, so no target ever leaves 1..MaxSensor upwards.
    Target = Target >= MaxSensor ? 1 : Target + 1;
    txtTarget->setText(NumberField::twoDigits(Target));
    canvasDS->invalidate();
}

void windowKRV::udTarget_Down()
{
    // Below 1 wraps to MaxSensor, the mirror of Up.
    Target = Target <= 1 ? MaxSensor : Target - 1;
    txtTarget->setText(NumberField::twoDigits(Target));
    canvasDS->invalidate();
}

void windowKRV::LR_Button_Action()
{
    // Direction flips between 1 (clockwise arrow) and 0 (counter-clockwise arrow); any other value
    // becomes 1. The value takes effect with the next request.
    if (Direction == 1) {
        Direction = 0;
        LR_Button->setIcon(ccw_arrow());
    } else {
        Direction = 1;
        LR_Button->setIcon(cw_arrow());
    }
}

void windowKRV::button180_Action()
{
    // A position of 0 means no known track, so there is no opposite to go to.
    if (Position == 0) {
        AppServices::instance().beep();
        return;
    }
    // The opposite track, folded into 1..MaxSensor also for a reported position outside it.
    const qint64 count = MaxSensor > 0 ? MaxSensor : 48;
    qint64 opposite = (Position - 1 + count / 2) % count;
    if (opposite < 0)
        opposite += count;
    Target = opposite + 1;
    txtTarget->setText(NumberField::twoDigits(Target));
    // Target is set and shown before sending, because SendKRV reads Target for the go-to request.
    SendKRV(KRVCommand::cmdKRVGoToTrack);
}

void windowKRV::buttonStop_Action()
{
    // The ordinary stop uses the same stop message as the emergency stop, with a different mode
    // value.
    SendKRVMessage(buildKRVStop(2));
}

void windowKRV::buttonEStop_Action()
{
    if (ConnectionStatus != connConnected) {
        AppServices::instance().beep();
        return;
    }
    // Mode 1 engages the emergency stop and mode 3 releases it; the caption and EStopActive change
    // before the message goes out, whatever its reply.
    uint8_t mode;
    if (EStopActive) {
        mode = 3;
        buttonEStop->setText(krvText("buttonEStop.released", appSettings().Language));
        EStopActive = false;
    } else {
        mode = 1;
        buttonEStop->setText(krvText("buttonEStop.engaged", appSettings().Language));
        EStopActive = true;
    }
    SendKRVMessage(buildKRVStop(mode));
}

void windowKRV::buttonPolarity_Action()
{
    if (ConnectionStatus != connConnected) {
        AppServices::instance().beep();
        return;
    }
    // The icon and value flip locally first; the polarity reply later sets both from the value the
    // controller reports.
    if (BrugPolariteit != 0) {
        buttonPolarity->setIcon(PoIS());
        BrugPolariteit = 0;
    } else {
        buttonPolarity->setIcon(PoIX());
        BrugPolariteit = 1;
    }
    SendKRV(KRVCommand::cmdKRVPolarity);
}

void windowKRV::buttonTrackRelay_Action()
{
    SendKRV(KRVCommand::cmdKRVTrackRelay);
}

void windowKRV::textTrackRelay_TextChange()
{
    // The relay track is clamped to 0..48; as with the target, the text is rewritten only when
    // focus leaves.
    TrackRelay = NumberField::whole(textTrackRelay->text(), 0, 48);
}

void windowKRV::textTrackRelay_LostFocus()
{
    TrackRelay = NumberField::whole(textTrackRelay->text(), 0, 48);
    textTrackRelay->setText(NumberField::twoDigits(TrackRelay));
}

void windowKRV::updownTrackRelay_Up()
{
    // Up and down stop at the ends of 0..48 and do not wrap, unlike the target.
    if (TrackRelay < 48)
        ++TrackRelay;
    textTrackRelay->setText(NumberField::twoDigits(TrackRelay));
}

void windowKRV::updownTrackRelay_Down()
{
    if (TrackRelay > 0)
        --TrackRelay;
    textTrackRelay->setText(NumberField::twoDigits(TrackRelay));
}
