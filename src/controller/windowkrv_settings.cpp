// The settings sliders. Bound by the layout; what they do comes with the
// settings work.
#include "controller/windowkrv.h"

void windowKRV::DisplaySliderValues() {}
void windowKRV::CalcAccDelay() {}

void windowKRV::ProcessSettingsReply(uint8_t, uint8_t, const DataBytes &) {}

void windowKRV::buttonReadValues_Action() {}
void windowKRV::buttonWriteValues_Action() {}
void windowKRV::buttonCalibrate_Action() {}
void windowKRV::buttonResetValues_Action() {}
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
