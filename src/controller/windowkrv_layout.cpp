// The controller window's controls, in a fixed order: every control on the
// window, each page panel followed at once by the controls of its pages.
// Places are window coordinates. Handlers are bound only after every control
// has its settings, so no handler runs for a laid-out value.
#include "controller/windowkrv.h"

#include "ui/canvas.h"
#include "ui/controltable.h"
#include "ui/pictures.h"
#include "ui/updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using ControlTable::Kind;
using enum ControlTable::Flag;

// MEMBER names the windowKRV member a row fills. It takes the same two places of a row that JOG
// fills in the Custom rows: the control's name and what stores the made control. That keeps the
// numbers after it in the same positions in every row.
#define MEMBER(m) CONTROL_MEMBER(windowKRV, m)
#define JOG "buttonKRxRotate", [](QObject *w, QObject *o) { auto *b = static_cast<buttonKRxRotateClass *>(o); static_cast<windowKRV *>(w)->buttonKRxRotate[b->Index] = b; }

// Settings rows: label at 270 (180 x 20), slider at 463 (150 x 24), value
// field at 626 (45 x 22, read-only, right-aligned).
#define LABEL(m, top, text, page) {Kind::Label, MEMBER(m), 270, top, 180, 20, text, 0, page, 0, 0, 0, 0}
// The last four numbers of a slider row are low, high, start value and step. For example,
// sliderKickstartDuration gets 0..20, starts at 6 and has step 5. The flags pass straight through,
// which is how the pageMotorV6 sliders start Hidden. The slider spans 463..613, which leaves a 13
// px gap before the value field at 626.
#define SLIDER(m, top, page, lo, hi, val, step, flags) {Kind::Slider, MEMBER(m), 463, top, 150, 24, nullptr, flags, page, lo, hi, val, step}
// Every value field starts empty, read-only and right-aligned. The flags argument can only add to
// these, as Hidden does for textRelayHold.
#define FIELD(m, top, page, flags) {Kind::TextField, MEMBER(m), 626, top, 45, 22, "", ReadOnly | Right | (flags), page, 0, 0, 0, 0}

// A row's columns are: kind, name and member, left, top, width, height, text, flags, page, then
// four kind-specific numbers. Page -1 puts a control on the window itself. Pages 0..2 pick a page
// of the nearest page panel row above, so moving a row past a panel row moves it to another panel.
// Each panel's text lists its page names separated by '|', in the same order as the page enums.
// For example, pageSetupJog is the third name and equals 2. The spare numbers also carry 250 and
// 50 for the two timers, kSmallLabelPixels for labelSystemVersion, and the jog index for Custom
// rows.
const ControlTable::Row kControls[] = {
    {Kind::PushButton, MEMBER(buttonStart), 11, 294, 88, 22, "Start", 0, -1, 0, 0, 0, 0},
    {Kind::Canvas, MEMBER(canvasDS), 11, 44, 240, 240, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(txtTarget), 224, 294, 25, 22, "48", Centre, -1, 0, 0, 0, 0},
    {Kind::UpDown, MEMBER(udTarget), 208, 294, 13, 23, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::ToolButton, MEMBER(LR_Button), 115, 294, 38, 38, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(button180), 11, 324, 88, 22, "180", 0, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonStop), 11, 354, 88, 22, "Stop", 0, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonConnect), 11, 11, 108, 22, "Turn ON", 0, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelTarget), 166, 294, 38, 20, "Target", 0, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(txtPosition), 224, 324, 25, 22, "--", ReadOnly | Centre, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelPosition), 165, 324, 51, 20, "Position", 0, -1, 0, 0, 0, 0},
    {Kind::Timer, MEMBER(timerTestSensors), 0, 0, 0, 0, nullptr, 0, -1, 250, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonTestSensors), 11, 414, 94, 22, "Sensor Test", 0, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelPolarity), 103, 354, 101, 20, "Bridge Polarity", Right, -1, 0, 0, 0, 0},
    {Kind::ToolButton, MEMBER(buttonPolarity), 209, 354, 42, 26, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textSystemVersion), 372, 44, 175, 22, "", ReadOnly, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelSystemVersion), 271, 45, 89, 20, "System Version", 0, -1, windowKRV::kSmallLabelPixels, 0, 0, 0},
    {Kind::Timer, MEMBER(timerIcon), 0, 0, 0, 0, nullptr, 0, -1, 50, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonEStop), 11, 384, 240, 22, "Emergency Stop !", 0, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonTrackRelay), 111, 414, 90, 22, "Set Relay", 0, -1, 0, 0, 0, 0},
    {Kind::UpDown, MEMBER(updownTrackRelay), 208, 414, 13, 23, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textTrackRelay), 224, 414, 25, 22, "00", Centre, -1, 0, 0, 0, 0},
    {Kind::Canvas, MEMBER(canvasHOLK), 473, 10, 200, 25, nullptr, 0, -1, 0, 0, 0, 0},

    {Kind::PagePanel, MEMBER(panelControlsV6), 263, 188, 415, 183, "pageMotorBasic|pageMotorV6|pageSetupJog", Hidden, -1, 0, 0, 0, 0},
    // pageMotorBasic
    LABEL(labelAccDelay, 192, "Acceleration Delay", 0),
    FIELD(textAccDelay, 190, 0, 0),
    SLIDER(sliderAccDelay, 191, 0, 0, 6, 6, 1, 0),
    LABEL(labelEndspeedCorrection, 217, "End-Speed Correction", 0),
    FIELD(textEndspeedCorrection, 215, 0, 0),
    SLIDER(sliderEndspeedCorrection, 216, 0, 0, 40, 20, 5, 0),
    FIELD(textKickstartSpeed, 240, 0, 0),
    SLIDER(sliderKickstartSpeed, 240, 0, 0, 100, 100, 10, 0),
    LABEL(labelKickstartSpeed, 242, "Kickstart Speed", 0),
    FIELD(textKickstartDuration, 265, 0, 0),
    SLIDER(sliderKickstartDuration, 266, 0, 0, 20, 6, 5, 0),
    LABEL(labelKickstartDuration, 267, "Kickstart Duration", 0),
    FIELD(textPWMFrequency, 290, 0, 0),
    SLIDER(sliderPWMFrequency, 291, 0, 0, 20, 20, 1, 0),
    LABEL(labelPWMFrequency, 292, "PWM Frequency", 0),
    // pageMotorV6
    FIELD(text6AccDelay, 216, 1, 0),
    SLIDER(slider6AccDelay, 215, 1, 0, 127, 30, 10, Hidden),
    LABEL(label6AccDelay, 216, "Acceleration Delay", 1),
    FIELD(text6MotorFactor, 242, 1, 0),
    FIELD(text6PIDKp, 268, 1, 0),
    FIELD(text6PIDKi, 294, 1, 0),
    {Kind::PushButton, MEMBER(buttonCalibrate), 270, 190, 135, 22, "Calibrate", 0, 1, 0, 0, 0, 0},
    SLIDER(slider6MotorFactor, 241, 1, 32, 255, 128, 10, Hidden),
    SLIDER(slider6PIDKp, 268, 1, 1, 63, 16, 20, Hidden),
    {Kind::Slider, MEMBER(slider6PIDKi), 462, 294, 150, 24, nullptr, Hidden, 1, 1, 7, 3, 20},
    LABEL(label6MotorFactor, 242, "MotorFactor", 1),
    {Kind::CheckBox, MEMBER(check6Manual), 463, 191, 100, 20, "Manual", 0, 1, 0, 0, 0, 0},
    LABEL(label6PIDKi, 294, "PID Ki", 1),
    {Kind::Label, MEMBER(label6PIDKp), 271, 268, 180, 20, "PID Kp", 0, 1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelNotCalibrated), 552, 191, 118, 20, "NOT calibrated!", Right | RedText | Hidden, 1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelRelayHold), 270, 320, 182, 20, "Bridge Relay Hold Current", Hidden, 1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelAutoPolarity), 271, 345, 180, 20, "Automatic Polarity", Hidden, 1, 0, 0, 0, 0},
    SLIDER(sliderRelayHold, 320, 1, 0, 8, 0, 1, Hidden),
    {Kind::Slider, MEMBER(sliderAutoPolarity), 464, 345, 150, 24, nullptr, Hidden, 1, 0, 48, 0, 6},
    {Kind::TextField, MEMBER(textAutoPolarity), 627, 345, 44, 22, "", ReadOnly | Right | Hidden, 1, 0, 0, 0, 0},
    FIELD(textRelayHold, 320, 1, Hidden),
    // pageSetupJog: the jog buttons in the order 7, 6, 5, 1, 2, 3
    {Kind::Custom, JOG, 556, 197, 43, 22, ">>>", 0, 2, 0, 0, 0, 7},
    {Kind::Custom, JOG, 522, 197, 34, 22, ">>", 0, 2, 0, 0, 0, 6},
    {Kind::Custom, JOG, 488, 197, 34, 22, ">", FixedPitch, 2, 0, 0, 0, 5},
    {Kind::Custom, JOG, 419, 197, 34, 22, "<", 0, 2, 0, 0, 0, 1},
    {Kind::Custom, JOG, 385, 197, 34, 22, "<<", 0, 2, 0, 0, 0, 2},
    {Kind::Custom, JOG, 343, 197, 42, 22, "<<<", 0, 2, 0, 0, 0, 3},
    {Kind::PushButton, MEMBER(buttonKRxReverse), 531, 231, 140, 22, "Other Side", Disabled, 2, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxDeleteLast), 413, 231, 115, 22, "Delete Last", Disabled, 2, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxSaveTrack), 270, 231, 140, 22, "Record Position", Disabled, 2, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxChange), 270, 297, 100, 20, "Change:", 0, 2, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxUpdate), 532, 329, 133, 20, "Update KRV", 0, 2, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxState), 585, 297, 77, 20, "State", 0, 2, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxRed), 476, 297, 101, 20, "Red Side", 0, 2, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxGreen), 365, 297, 99, 20, "Green Side", 0, 2, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxPosition), 270, 265, 58, 20, "Position", 0, 2, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxPositionActive), 597, 265, 68, 20, "--", 0, 2, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textKRxAfritA), 394, 265, 70, 22, "", ReadOnly | Centre, 2, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textKRxAfritB), 507, 265, 70, 22, "", ReadOnly | Centre, 2, 0, 0, 0, 0},
    {Kind::UpDown, MEMBER(updownKRxAfrit), 340, 265, 13, 23, nullptr, 0, 2, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxAfritA), 355, 265, 30, 20, "--", Right, 2, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxAfritB), 469, 265, 30, 20, "--", Right, 2, 0, 0, 0, 0},

    {Kind::Label, MEMBER(labelSensorType), 559, 45, 47, 20, "Sensor", Right, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textSensorType), 627, 44, 45, 22, "", ReadOnly | Right, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textKRxAngle), 111, 445, 71, 22, "", ReadOnly | Centre | Hidden, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxAngle), 13, 446, 88, 20, "KRx Angle", Right | Hidden, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxSetup), 111, 474, 140, 22, "KRx Setup", Hidden, -1, 0, 0, 0, 0},

    {Kind::PagePanel, MEMBER(panelControlsKRx), 263, 161, 415, 28, "pageSlowdownPositions|pageSlowdownAngle|pageSlowdownNone", Hidden, -1, 0, 0, 0, 0},
    // pageSlowdownPositions
    LABEL(labelSlowdownPositions, 163, "Positions for Slowdown", 0),
    SLIDER(sliderSlowdownPositions, 163, 0, 1, 4, 4, 1, 0),
    FIELD(textSlowdownPositions, 163, 0, 0),
    // pageSlowdownAngle
    LABEL(labelSlowdownAngle, 163, "Angle for Slowdown", 1),
    SLIDER(sliderSLowdownAngle, 163, 1, 5, 90, 30, 10, 0),
    FIELD(textSlowdownAngle, 163, 1, 0),

    {Kind::PagePanel, MEMBER(panelKRxSetup), 263, 370, 415, 132, "pageDelays|pageSetupButtons", 0, -1, 0, 0, 0, 0},
    // pageDelays
    SLIDER(sliderShutdownDelay, 475, 0, 0, 127, 40, 10, 0),
    SLIDER(sliderEndpointDelay, 450, 0, 0, 127, 40, 10, 0),
    SLIDER(sliderEStopSensorDelay, 425, 0, 0, 127, 50, 10, 0),
    SLIDER(sliderBellDelay, 400, 0, 0, 127, 0, 10, 0),
    SLIDER(sliderStartDelay, 375, 0, 0, 127, 0, 10, 0),
    LABEL(labelShutdownDelay, 476, "Motor Shutdown Delay", 0),
    LABEL(labelEndpointDelay, 451, "Delay at End", 0),
    LABEL(labelEStopSensorDelay, 426, "E-Stop Sensor Delay", 0),
    LABEL(labelBellDelay, 401, "Bell Delay", 0),
    LABEL(labelStartDelay, 376, "Start Delay", 0),
    FIELD(textShutdownDelay, 476, 0, 0),
    FIELD(textEndpointDelay, 451, 0, 0),
    FIELD(textEStopSensorDelay, 426, 0, 0),
    FIELD(textBellDelay, 401, 0, 0),
    FIELD(textStartDelay, 376, 0, 0),
    // pageSetupButtons
    {Kind::PushButton, MEMBER(buttonKRxCancelSetup), 270, 475, 140, 22, "Exit Setup", Disabled, 1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxRestart), 270, 390, 140, 22, "Restart Setup", 0, 1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxWriteAll), 531, 390, 140, 22, "Write Positions", Disabled, 1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(ButtonKRxReadAll), 531, 424, 140, 22, "Read Positions", 0, 1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonKRxErase), 531, 475, 140, 22, "Erase KRx", 0, 1, 0, 0, 0, 0},

    {Kind::PagePanel, MEMBER(panelcontrolsGeneric), 263, 69, 415, 93, "pageGenericSettings|pageSetupInstruction", 0, -1, 0, 0, 0, 0},
    // pageGenericSettings
    {Kind::PushButton, MEMBER(buttonResetValues), 552, 78, 119, 22, "Factory Reset", 0, 0, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonWriteValues), 411, 78, 135, 22, "Write Values", 0, 0, 0, 0, 0, 0},
    SLIDER(sliderMaxSpeed, 136, 0, 0, 100, 100, 10, 0),
    SLIDER(sliderMinSpeed, 111, 0, 0, 100, 50, 10, 0),
    LABEL(labelMaxSpeed, 137, "Maximum Speed", 0),
    LABEL(labelMinSpeed, 112, "Minimum Speed", 0),
    FIELD(textMaxSpeed, 137, 0, 0),
    FIELD(textMinSpeed, 112, 0, 0),
    {Kind::PushButton, MEMBER(buttonReadValues), 270, 78, 135, 22, "Read Values", 0, 0, 0, 0, 0, 0},
    // pageSetupInstruction
    {Kind::Label, MEMBER(labelKRxInstruction), 271, 77, 395, 72, "", MultiLine, 1, 0, 0, 0, 0},

    {Kind::TextField, MEMBER(textKRxLVL), 208, 446, 43, 22, "", ReadOnly | Hidden, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRxLVL), 186, 446, 12, 20, "B", Right | Hidden, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonSetKRVaddress), 372, 11, 83, 22, "Program", Hidden, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelKRVaddress), 271, 11, 47, 20, "KRV", Right, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textKRVaddress), 330, 11, 20, 22, "0", Centre | Disabled, -1, 0, 0, 0, 0},
    {Kind::UpDown, MEMBER(updownKRVaddress), 352, 11, 13, 23, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelState), 153, 11, 98, 20, "System Off", Right, -1, 0, 0, 0, 0},
};

#undef FIELD
#undef SLIDER
#undef LABEL
#undef JOG
#undef MEMBER

// Builds one jog button from a Custom row and hands it back to ControlTable::build as a plain
// QWidget.
QWidget *makeJogButton(const ControlTable::Row &row, QWidget *parent)
{
    // Index is const and can only be set by the constructor, so it must be passed here. row.d is
    // the row's last number, for example 7 for ">>>" and 3 for "<<<".
    auto *button = new buttonKRxRotateClass(row.d, parent);
    // The table keeps its captions as UTF-8 C strings, which is why the conversion is fromUtf8.
    button->setText(QString::fromUtf8(row.text));
    // Turning autoDefault off keeps a jog button out of Qt's default-button handling, so pressing
    // Return never starts a jog through it.
    button->setAutoDefault(false);
    return button;
}

// Sets the picture of the three controls that show one. For any other row it returns before
// touching the control.
void applyPicture(const ControlTable::Row &row, QObject *control)
{
    // row.name is compared as Latin-1 text with the names written in kControls. If LR_Button,
    // buttonPolarity or canvasHOLK is renamed in the table, that control simply loses its picture.
    const QString name = QLatin1String(row.name);
    // The picture starts as a null QPixmap and is only used once one of the names below has
    // matched.
    QPixmap picture;
    // LR_Button starts with the clockwise arrow and buttonPolarity with the PoIS picture.
    if (name == QLatin1String("LR_Button"))
        picture = windowKRV::cw_arrow();
    else if (name == QLatin1String("buttonPolarity"))
        picture = windowKRV::PoIS();
    else if (name == QLatin1String("canvasHOLK"))
        picture = HOLKwide200();
    else
        return;
    // qobject_cast gives null for any other type. So a picture only reaches a QToolButton or a
    // Canvas, and a matched name on any other kind of control gets nothing.
    if (auto *button = qobject_cast<QToolButton *>(control)) {
        // The icon is built from the pixmap chosen above, so the tool button shows that picture as
        // its start state.
        button->setIcon(QIcon(picture));
        // The icon is 6 px smaller than the button in each direction. LR_Button at 38 x 38 gets a
        // 32 x 32 icon, and buttonPolarity at 42 x 26 gets 36 x 20.
        button->setIconSize(QSize(row.w - 6, row.h - 6));
    } else if (auto *canvas = qobject_cast<Canvas *>(control)) {
        // canvasHOLK takes the picture as its backdrop rather than as an icon, and no size is
        // applied to it here.
        canvas->setBackdrop(picture);
    }
}

} // namespace

// Creates every control of the window once, in the order of kControls. The two hooks cover what a
// table row alone cannot express: building jog buttons with their index, and setting the pictures.
void windowKRV::BuildLayout()
{
    // The window is passed for both object arguments of the builder. The JOG lambdas cast the
    // window argument they receive to windowKRV to reach its buttonKRxRotate array.
    ControlTable::build(this, this, kControls, {makeJogButton, applyPicture});
}
