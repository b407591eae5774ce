// The settings sliders and the track-position setup. Bound by the layout;
// what they do comes with the settings and setup work.
#include "controller/windowkrv.h"

void windowKRV::KRxInstelFase(qint64 phase)
{
    KRxInstelFaseValue_ = phase;
}

void windowKRV::DisplaySliderValues() {}
void windowKRV::CalcAccDelay() {}
void windowKRV::CalcTracks() {}
void windowKRV::KRxToonAfrit() {}
void windowKRV::KRxStartSetup() {}

void windowKRV::ProcessSettingsReply(uint8_t, uint8_t, const DataBytes &) {}
void windowKRV::ProcessPositionReply(uint8_t, uint8_t, const DataBytes &) {}

void windowKRV::buttonReadValues_Action() {}
void windowKRV::buttonWriteValues_Action() {}
void windowKRV::buttonCalibrate_Action() {}
void windowKRV::buttonResetValues_Action() {}
void windowKRV::buttonKRxErase_Action() {}
void windowKRV::check6Manual_Action() {}
void windowKRV::sliderMinSpeed_ValueChanged() {}
void windowKRV::sliderMaxSpeed_ValueChanged() {}
void windowKRV::sliderAccDelay_ValueChanged() {}
void windowKRV::sliderSlowdownPositions_ValueChanged() {}
void windowKRV::sliderSLowdownAngle_ValueChanged() {}
void windowKRV::sliderEndspeedCorrection_ValueChanged() {}
void windowKRV::sliderKickstartSpeed_ValueChanged() {}
void windowKRV::sliderKickstartDuration_ValueChanged() {}
void windowKRV::sliderPWMFrequency_ValueChanged() {}
void windowKRV::sliderStartDelay_ValueChanged() {}
void windowKRV::sliderBellDelay_ValueChanged() {}
void windowKRV::sliderEStopSensorDelay_ValueChanged() {}
void windowKRV::sliderEndpointDelay_ValueChanged() {}
void windowKRV::sliderShutdownDelay_ValueChanged() {}
void windowKRV::slider6AccDelay_ValueChanged() {}
void windowKRV::slider6MotorFactor_ValueChanged() {}
void windowKRV::slider6PIDKp_ValueChanged() {}
void windowKRV::slider6PIDKi_ValueChanged() {}
void windowKRV::sliderAutoPolarity_ValueChanged() {}
void windowKRV::sliderRelayHold_ValueChanged() {}
bool windowKRV::buttonKRxRotate_MouseDown(buttonKRxRotateClass *, int, int) { return true; }
bool windowKRV::buttonKRxRotate_MouseUp(buttonKRxRotateClass *, int, int) { return true; }
void windowKRV::buttonKRxSetup_Action() {}
void windowKRV::buttonKRxRestart_Action() {}
void windowKRV::buttonKRxCancelSetup_Action() {}
void windowKRV::buttonKRxSaveTrack_Action() {}
void windowKRV::buttonKRxDeleteLast_Action() {}
void windowKRV::buttonKRxReverse_Action() {}
void windowKRV::ButtonKRxReadAll_Action() {}
void windowKRV::buttonKRxWriteAll_Action() {}
void windowKRV::buttonKRxUpdate_Action() {}
void windowKRV::buttonKRxState_Action() {}
void windowKRV::buttonKRxRed_Action() {}
void windowKRV::buttonKRxGreen_Action() {}
void windowKRV::updownKRxAfrit_Up() {}
void windowKRV::updownKRxAfrit_Down() {}
