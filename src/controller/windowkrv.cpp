/*
 * Builds the KRV controller window and ties its widgets, timers and drawing canvas to the window's
 * handler methods. The constructor's order matters. The layout is built first, then the reply
 * watchdog and its timer are created, then every signal is bound, then the opening event runs.
 * Only after all that are the widget states captured. Reset goes back to those captured states and
 * to default property values without rebuilding anything. Closing asks Event_CancelClose before
 * Event_Close runs, and WA_DeleteOnClose then destroys the window.
 */
#include "controller/windowkrv.h"

#include "link/replywatchdog.h"
#include "ui/windowflags.h"
#include "ui/canvas.h"
#include "ui/committingfield.h"
#include "ui/updown.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kTitle = QStringLiteral("Orvanel: KRV ");

} // namespace

// The callback given to txtPositionText dereferences txtPosition only when it is called, so the
// field need not exist yet while the constructor's member list runs.
windowKRV::windowKRV(DevicePort *port, QWidget *parent)
    : QWidget(parent, kFixedWindowFlags)
    , txtPositionText([this](const QString &text) { txtPosition->setText(text); })
    , port_(port)
{
    // A closed window goes with its timers, so nothing of it runs on.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setFixedSize(688, 510);
    // This has to come before BindHandlers, which connects to the widget members and so needs them
    // already set.
    BuildLayout();
    replyWatchdog_ = new ReplyWatchdog(this);
    // The pointer refers to a timer held by the watchdog. The watchdog has this window as its Qt
    // parent, so the timer lives exactly as long as the window.
    timerKRVresponse = &replyWatchdog_->timer();
    timerKRVresponse->setObjectName(QStringLiteral("timerKRVresponse"));
    BindHandlers();
    Event_Open();
    // The capture runs after Event_Open, so the states Reset restores include whatever the opening
    // step set on the controls.
    startControls_ = WidgetStates::capture(this);
}

windowKRV::~windowKRV()
{
    CommittingField::release(this);
}

void windowKRV::Reset()
{
    // Assigning a default-built windowKRVProperties to the base part resets only the fields of
    // that base. Widgets, timers and signal connections stay as they are.
    static_cast<windowKRVProperties &>(*this) = windowKRVProperties{};
    txtPositionText.drop();
    // Puts every control back to the state captured at the end of the constructor.
    startControls_.restore();
    setWindowTitle(kTitle);
}

void windowKRV::BindHandlers()
{
    // Each helper connects a signal to a member-function pointer and drops the signal's arguments,
    // such as clicked's checked flag. Passing this as the context object makes Qt cut the
    // connection when the window is destroyed.
    auto onClick = [this](QAbstractButton *button, void (windowKRV::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto onSlider = [this](QSlider *slider, void (windowKRV::*handler)()) {
        connect(slider, &QSlider::valueChanged, this, [this, handler] { (this->*handler)(); });
    };
    auto onTimer = [this](QTimer *timer, void (windowKRV::*handler)()) {
        connect(timer, &QTimer::timeout, this, [this, handler] { (this->*handler)(); });
    };

    // The up and down arrows of one UpDown control are bound to two separate handlers.
    auto onUpDown = [this](UpDown *arrows, void (windowKRV::*up)(), void (windowKRV::*down)()) {
        connect(arrows, &UpDown::up, this, [this, up] { (this->*up)(); });
        connect(arrows, &UpDown::down, this, [this, down] { (this->*down)(); });
    };

    onClick(buttonStart, &windowKRV::buttonStart_Action);
    // The canvas calls back into the window both to paint and to ask which area its frame covers.
    canvasDS->onPaint = [this](QPainter &g) { canvasDS_Paint(g); };
    canvasDS->frameArea = [this] { return canvasDS_FrameArea(); };
    // The drawing fills the whole canvas, so nothing under it needs painting.
    canvasDS->setAttribute(Qt::WA_TranslucentBackground, false);
    canvasDS->setAttribute(Qt::WA_OpaquePaintEvent);
    // A field commits either when it loses focus or when Return is pressed. Both txtTarget and
    // textTrackRelay use this setting.
    const auto commitOn = CommittingField::FocusOut | CommittingField::ReturnKey;
    connect(CommittingField::watch(txtTarget, commitOn), &CommittingField::commit, this,
            &windowKRV::txtTarget_LostFocus);
    // textEdited fires only on the user's own edits, not on setText, so text written by code does
    // not reach the change handler.
    connect(txtTarget, &QLineEdit::textEdited, this, [this] { txtTarget_TextChange(); });
    onUpDown(udTarget, &windowKRV::udTarget_Up, &windowKRV::udTarget_Down);
    onClick(LR_Button, &windowKRV::LR_Button_Action);
    onClick(button180, &windowKRV::button180_Action);
    onClick(buttonStop, &windowKRV::buttonStop_Action);
    onClick(buttonConnect, &windowKRV::buttonConnect_Action);
    // The response handler is connected to the watchdog's expired signal rather than to its
    // timer's timeout.
    connect(replyWatchdog_, &ReplyWatchdog::expired, this, [this] { timerKRVresponse_Action(); });
    onTimer(timerTestSensors, &windowKRV::timerTestSensors_Action);
    onClick(buttonTestSensors, &windowKRV::buttonTestSensors_Action);
    onClick(buttonPolarity, &windowKRV::buttonPolarity_Action);
    onTimer(timerIcon, &windowKRV::timerIcon_Action);
    onClick(buttonEStop, &windowKRV::buttonEStop_Action);
    onClick(buttonTrackRelay, &windowKRV::buttonTrackRelay_Action);
    onUpDown(updownTrackRelay, &windowKRV::updownTrackRelay_Up, &windowKRV::updownTrackRelay_Down);
    connect(textTrackRelay, &QLineEdit::textEdited, this, [this] { textTrackRelay_TextChange(); });
    connect(CommittingField::watch(textTrackRelay, commitOn), &CommittingField::commit, this,
            &windowKRV::textTrackRelay_LostFocus);

    // pageMotorBasic
    onSlider(sliderAccDelay, &windowKRV::sliderAccDelay_ValueChanged);
    onSlider(sliderEndspeedCorrection, &windowKRV::sliderEndspeedCorrection_ValueChanged);
    onSlider(sliderKickstartSpeed, &windowKRV::sliderKickstartSpeed_ValueChanged);
    onSlider(sliderKickstartDuration, &windowKRV::sliderKickstartDuration_ValueChanged);
    onSlider(sliderPWMFrequency, &windowKRV::sliderPWMFrequency_ValueChanged);
    // pageMotorV6
    onSlider(slider6AccDelay, &windowKRV::slider6AccDelay_ValueChanged);
    onClick(buttonCalibrate, &windowKRV::buttonCalibrate_Action);
    onSlider(slider6MotorFactor, &windowKRV::slider6MotorFactor_ValueChanged);
    onSlider(slider6PIDKp, &windowKRV::slider6PIDKp_ValueChanged);
    onSlider(slider6PIDKi, &windowKRV::slider6PIDKi_ValueChanged);
    // On every change of its value, also when code unchecks it.
    connect(check6Manual, &QCheckBox::toggled, this, [this] { check6Manual_Action(); });
    onSlider(sliderRelayHold, &windowKRV::sliderRelayHold_ValueChanged);
    onSlider(sliderAutoPolarity, &windowKRV::sliderAutoPolarity_ValueChanged);
    // pageSetupJog
    for (int index : {7, 6, 5, 1, 2, 3}) {
        buttonKRxRotateClass *member = buttonKRxRotate[index];
        connect(member, &buttonKRxRotateClass::mouseDown, this,
                [this, member](int x, int y) { buttonKRxRotate_MouseDown(member, x, y); });
        connect(member, &buttonKRxRotateClass::mouseUp, this,
                [this, member](int x, int y) { buttonKRxRotate_MouseUp(member, x, y); });
    }
    onClick(buttonKRxReverse, &windowKRV::buttonKRxReverse_Action);
    onClick(buttonKRxDeleteLast, &windowKRV::buttonKRxDeleteLast_Action);
    onClick(buttonKRxSaveTrack, &windowKRV::buttonKRxSaveTrack_Action);
    onClick(buttonKRxUpdate, &windowKRV::buttonKRxUpdate_Action);
    onClick(buttonKRxState, &windowKRV::buttonKRxState_Action);
    onClick(buttonKRxRed, &windowKRV::buttonKRxRed_Action);
    onClick(buttonKRxGreen, &windowKRV::buttonKRxGreen_Action);
    onUpDown(updownKRxAfrit, &windowKRV::updownKRxAfrit_Up, &windowKRV::updownKRxAfrit_Down);

    onClick(buttonKRxSetup, &windowKRV::buttonKRxSetup_Action);
    // pageSlowdownPositions, pageSlowdownAngle
    onSlider(sliderSlowdownPositions, &windowKRV::sliderSlowdownPositions_ValueChanged);
    onSlider(sliderSLowdownAngle, &windowKRV::sliderSLowdownAngle_ValueChanged);
    // pageDelays
    onSlider(sliderShutdownDelay, &windowKRV::sliderShutdownDelay_ValueChanged);
    onSlider(sliderEndpointDelay, &windowKRV::sliderEndpointDelay_ValueChanged);
    onSlider(sliderEStopSensorDelay, &windowKRV::sliderEStopSensorDelay_ValueChanged);
    onSlider(sliderBellDelay, &windowKRV::sliderBellDelay_ValueChanged);
    onSlider(sliderStartDelay, &windowKRV::sliderStartDelay_ValueChanged);
    // pageSetupButtons
    onClick(buttonKRxCancelSetup, &windowKRV::buttonKRxCancelSetup_Action);
    onClick(buttonKRxRestart, &windowKRV::buttonKRxRestart_Action);
    onClick(buttonKRxWriteAll, &windowKRV::buttonKRxWriteAll_Action);
    onClick(ButtonKRxReadAll, &windowKRV::ButtonKRxReadAll_Action);
    onClick(buttonKRxErase, &windowKRV::buttonKRxErase_Action);
    // pageGenericSettings
    onClick(buttonResetValues, &windowKRV::buttonResetValues_Action);
    onClick(buttonWriteValues, &windowKRV::buttonWriteValues_Action);
    onSlider(sliderMaxSpeed, &windowKRV::sliderMaxSpeed_ValueChanged);
    onSlider(sliderMinSpeed, &windowKRV::sliderMinSpeed_ValueChanged);
    onClick(buttonReadValues, &windowKRV::buttonReadValues_Action);

    onClick(buttonSetKRVaddress, &windowKRV::buttonSetKRVaddress_Action);
    onUpDown(updownKRVaddress, &windowKRV::updownKRVaddress_Up, &windowKRV::updownKRVaddress_Down);
}

// Closing proceeds only when Event_CancelClose returns false. In that case Event_Close runs before
// the event is accepted, and WA_DeleteOnClose then deletes the window.
void windowKRV::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose(false)) {
        // Ignoring the event keeps the window open and alive.
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}
