// The track-position setup of the angle sensor in the controller window. Each
// handler hands its event to the setup (KRx) and shows what it returns.
#include "controller/windowkrv.h"

#include "controller/krvrequests.h"
#include "ui/appservices.h"
#include "ui/appsettings.h"
#include "ui/canvas.h"
#include "ui/updown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The setup texts use the app-wide language setting.
const QString &appLanguage()
{
    return appSettings().Language;
}

} // namespace

// Every setup step reaches the widgets through this method, in a fixed order: poll, pages, level
// fields, controls, redraw, beep, box, and then messages.
void windowKRV::ApplyKRxStep(const KRxStep &step)
{
    switch (step.poll) {
    // While setup polls, the test button is disabled so the user cannot stop the poll, and the
    // angle fields are shown.
    case KRxStep::Poll::Start:
        timerTestSensors->setSingleShot(false);
        timerTestSensors->start();
        buttonTestSensors->setEnabled(false);
        TestSensors = true;
        labelKRxAngle->show();
        textKRxAngle->show();
        break;
    case KRxStep::Poll::Stop:
        timerTestSensors->stop();
        buttonTestSensors->setEnabled(true);
        ResetSensorTestDisplay();
        break;
    case KRxStep::Poll::Keep:
        break;
    }
    // Setup and Normal each switch all four panels together; any other value leaves the pages as
    // they are.
    if (step.pages == KRxStep::Pages::Setup) {
        panelKRxSetup->setCurrentIndex(pageSetupButtons);
        panelcontrolsGeneric->setCurrentIndex(pageSetupInstruction);
        panelControlsKRx->setCurrentIndex(pageSlowdownNone);
        panelControlsV6->setCurrentIndex(pageSetupJog);
    } else if (step.pages == KRxStep::Pages::Normal) {
        panelKRxSetup->setCurrentIndex(pageDelays);
        panelcontrolsGeneric->setCurrentIndex(pageGenericSettings);
        panelControlsV6->setCurrentIndex(pageMotorV6);
        panelControlsKRx->setCurrentIndex(pageSlowdownAngle);
    }
    if (step.levelFollowsAngle) {
        // The level fields take the visibility the angle fields have at this point, after the poll
        // step has run.
        textKRxLVL->setHidden(textKRxAngle->isHidden());
        labelKRxLVL->setHidden(labelKRxAngle->isHidden());
    }
    // Controls are refreshed for every step, including one that only redraws.
    ShowKRxControls();
    if (step.redraw)
        canvasDS->update();
    if (step.beep)
        AppServices::instance().beep();
    // The box comes before the messages, so no watchdog armed by them runs while it is open.
    if (step.notice)
        AppServices::instance().messageBox(this, *step.notice);
    if (step.send.empty())
        return;
    // The poll pauses while the step's messages go out and restarts afterwards; the restart begins
    // a full timer interval, so the next poll comes well after them.
    if (step.pausePoll)
        timerTestSensors->stop();
    for (const KRVMessage &message : step.send)
        SendKRVMessage(message);
    if (step.pausePoll) {
        timerTestSensors->setSingleShot(false);
        timerTestSensors->start();
    }
}

void windowKRV::ShowKRxControls()
{
    // The widgets only mirror KRx.controls; all pair-editor widgets share one visibility flag.
    const KRxControls &c = KRx.controls;
    buttonKRxSetup->setEnabled(c.setup);
    buttonKRxSaveTrack->setEnabled(c.saveTrack);
    buttonKRxDeleteLast->setEnabled(c.deleteLast);
    buttonKRxReverse->setEnabled(c.reverse);
    buttonKRxCancelSetup->setEnabled(c.cancelSetup);
    buttonKRxRestart->setEnabled(c.restart);
    buttonKRxWriteAll->setEnabled(c.writeAll);
    buttonKRxGreen->setEnabled(c.green);
    buttonKRxRed->setEnabled(c.red);
    buttonKRxState->setEnabled(c.state);
    buttonKRxUpdate->setEnabled(c.update);
    for (QWidget *w : {static_cast<QWidget *>(buttonKRxGreen), static_cast<QWidget *>(buttonKRxRed),
                       static_cast<QWidget *>(buttonKRxUpdate), static_cast<QWidget *>(buttonKRxState),
                       static_cast<QWidget *>(labelKRxPosition), static_cast<QWidget *>(labelKRxChange),
                       static_cast<QWidget *>(labelKRxAfritA), static_cast<QWidget *>(labelKRxAfritB),
                       static_cast<QWidget *>(labelKRxPositionActive), static_cast<QWidget *>(textKRxAfritA),
                       static_cast<QWidget *>(textKRxAfritB), static_cast<QWidget *>(updownKRxAfrit)})
        w->setVisible(c.pairEditor);
    labelKRxInstruction->setText(c.instruction);
    labelKRxAfritA->setText(c.afritA);
    labelKRxAfritB->setText(c.afritB);
    textKRxAfritA->setText(c.angleA);
    textKRxAfritB->setText(c.angleB);
    labelKRxPositionActive->setText(c.active);
    textKRxAngle->setText(c.angleText);
    textKRxLVL->setText(c.levelText);
}

// ---- Phases ----

void windowKRV::KRxInstelFase(qint64 phase)
{
    // This setter overload applies the step for the new phase; the getter KRxInstelFase() is what
    // other code reads.
    ApplyKRxStep(KRx.enterPhase(phase, appLanguage()));
}

void windowKRV::KRxStartSetup()
{
    // The setup is told whether the window is connected, so it can refuse to start.
    ApplyKRxStep(KRx.startSetup(ConnectionStatus == connConnected, appLanguage()));
}

void windowKRV::buttonKRxSetup_Action()
{
    KRxStartSetup();
}

void windowKRV::buttonKRxRestart_Action()
{
    // Restart and the first start run the same step.
    KRxStartSetup();
}

void windowKRV::buttonKRxCancelSetup_Action()
{
    ApplyKRxStep(KRx.cancelSetup(appLanguage()));
}

bool windowKRV::buttonKRxRotate_MouseDown(buttonKRxRotateClass *member, int, int)
{
    // Press starts a rotation for this button's index and release stops it; the coordinates are
    // not used.
    SendKRVMessage(buildKRVRotate(member->Index, true));
    return true;
}

bool windowKRV::buttonKRxRotate_MouseUp(buttonKRxRotateClass *member, int, int)
{
    SendKRVMessage(buildKRVRotate(member->Index, false));
    return true;
}

// ---- Recording ----

void windowKRV::buttonKRxSaveTrack_Action()
{
    // The motor state goes along so the setup can decide whether a position may be recorded now.
    ApplyKRxStep(KRx.recordPosition(Motor_Status, appLanguage()));
}

void windowKRV::buttonKRxDeleteLast_Action()
{
    ApplyKRxStep(KRx.deleteLast());
}

void windowKRV::buttonKRxReverse_Action()
{
    ApplyKRxStep(KRx.otherSide(appLanguage()));
}

// ---- Replies 30, 31, 38 and 98 ----

void windowKRV::ProcessPositionReply(uint8_t command, uint8_t length, const DataBytes &data)
{
    using namespace KRVCommand;
    // Only the four position commands come here; anything else does nothing.
    switch (command) {
    case cmdKRVReadAngle:
        ApplyKRxStep(KRx.angleReply(length, data, Motor_Status));
        break;
    case cmdKRVReadPosition:
        ApplyKRxStep(KRx.positionReply(length, data, appLanguage()));
        break;
    case cmdKRVSavePosition:
        ApplyKRxStep(KRx.savedReply(appLanguage()));
        break;
    case cmdKRVErasePositions:
        ApplyKRxStep(KRx.erasedReply(length, data, appLanguage()));
        break;
    default:
        break;
    }
}

// ---- Transfer ----

void windowKRV::KRxSavePosition(qint64 track)
{
    ApplyKRxStep(KRx.savePosition(track));
}

void windowKRV::KRxReadPosition(qint64 track)
{
    ApplyKRxStep(KRx.readPosition(track));
}

void windowKRV::buttonKRxWriteAll_Action()
{
    ApplyKRxStep(KRx.writeAll(appLanguage()));
}

void windowKRV::ButtonKRxReadAll_Action()
{
    ApplyKRxStep(KRx.readAll(appLanguage()));
}

void windowKRV::buttonKRxErase_Action()
{
    const KRxEraseDialog dialog = KRxEraseDialogFor(appLanguage());
    // Erasing runs only when the caution is confirmed; its reply is handled by erasedReply.
    if (AppServices::instance().actionDialog(this, AppServices::DialogIcon::Caution, dialog.message, QString(),
                                             dialog.action, dialog.cancel))
        SendKRV(KRVCommand::cmdKRVErasePositions);
}

// ---- Pair editor ----

void windowKRV::KRxToonAfrit()
{
    // showPair updates the controls without returning a step, so no page, poll or message changes.
    KRx.showPair(appLanguage());
    ShowKRxControls();
}

void windowKRV::KRxGoToPosition(qint64 angle, qint64 direction)
{
    // Builds the message directly, without going through a setup step.
    SendKRVMessage(buildKRVGoToAngle(angle, direction));
}

void windowKRV::updownKRxAfrit_Up()
{
    ApplyKRxStep(KRx.pairUp(appLanguage()));
}

void windowKRV::updownKRxAfrit_Down()
{
    ApplyKRxStep(KRx.pairDown(appLanguage()));
}

void windowKRV::buttonKRxState_Action()
{
    ApplyKRxStep(KRx.pairState(appLanguage()));
}

void windowKRV::buttonKRxGreen_Action()
{
    ApplyKRxStep(KRx.greenSide());
}

void windowKRV::buttonKRxRed_Action()
{
    ApplyKRxStep(KRx.redSide());
}

void windowKRV::buttonKRxUpdate_Action()
{
    ApplyKRxStep(KRx.updatePair(appLanguage()));
}
