// The settings sliders. The settings values
// live in `Settings`; the sliders and fields only show them, and every rule
// is plain code (krvsettings, krvexchange) that the handlers apply.
#include "controller/windowkrv.h"

#include "controller/krvexchange.h"
#include "ui/appservices.h"
#include "ui/appsettings.h"
#include "ui/labelfit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

// ---- Settings ----

void windowKRV::ShowSetting(const KRVSettingRow &row)
{
    // row.field points at one member of Settings, so one row table serves every setting.
    const qint64 value = Settings.*row.field;
    // The slider is moved only when it differs, and with its signals blocked, so its handler does
    // not run the settings rule again.
    if (auto *slider = findChild<QSlider *>(QLatin1String(row.slider)); slider && slider->value() != value) {
        // The value is in range already; its handler would derive again.
        const QSignalBlocker quiet(slider);
        slider->setValue(static_cast<int>(value));
    }
    if (auto *field = findChild<QLineEdit *>(QLatin1String(row.valueField)))
        fitFieldText(field, row.text(value));
}

void windowKRV::StoreSettings(const KRVSettings &values)
{
    // Only rows whose value changed are shown again. When a rule that moves one slider also
    // changes a second setting, both rows are refreshed.
    const KRVSettings before = Settings;
    Settings = values;
    for (const KRVSettingRow &row : KRVSettingRows())
        if (before.*row.field != values.*row.field)
            ShowSetting(row);
}

void windowKRV::SettingMoved(QSlider *slider)
{
    // A slider with no row under its object name is ignored.
    const KRVSettingRow *row = KRVSettingRowFor(slider->objectName());
    if (!row)
        return;
    // The rule gets the calibration value, the manual box and whether the V6 delay row is visible,
    // and returns the whole new settings set.
    StoreSettings(KRVSettingMoved(Settings, *row, slider->value(),
                                  {T504, check6Manual->isChecked(), !text6AccDelay->isHidden()}));
    // Shown once more, because if the rule kept the old value StoreSettings refreshes nothing and
    // the slider would stay where it was dragged.
    ShowSetting(*row);
}

void windowKRV::DisplaySliderValues()
{
    // Only the value fields are refreshed here, never the sliders.
    for (const KRVSettingRow &row : KRVSettingRows())
        if (auto *field = findChild<QLineEdit *>(QLatin1String(row.valueField)))
            fitFieldText(field, row.text(Settings.*row.field));
}

KRVExchangeState windowKRV::SettingsExchangeState() const
{
    // The exchange code gets the step, the three version parts, the sensor kind and the settings
    // as plain values, and never touches the window.
    return {ExchangeParam, Version[0], Version[1], Version[2], textSensorType->text() == QLatin1String("KRx"),
            Settings};
}

void windowKRV::ApplyExchange(const KRVExchangeResult &result)
{
    // A rejected result changes nothing, not even the exchange step.
    if (!result.accepted)
        return;
    StoreSettings(result.values);
    // T504 comes only with some results; zero shows the not-calibrated label.
    if (result.T504) {
        T504 = *result.T504;
        labelNotCalibrated->setVisible(T504 == 0);
    }
    // The box comes before the step moves and before the next request, so no
    // watchdog runs while it is open.
    if (!result.notice.isEmpty())
        if (const auto text = KRVExchangeNoticeText(result.notice, appSettings().Language))
            AppServices::instance().messageBox(this, *text);
    ExchangeParam = result.step;
    // The fields are refreshed from Settings once the chain of requests ends.
    if (result.chainEnded)
        DisplaySliderValues();
    if (result.request)
        SendKRVMessage(*result.request);
}

// Returns true only when the action button was chosen.
bool windowKRV::Caution(KRVCaution caution)
{
    const KRVCautionTexts t = KRVCautionTextsFor(caution, appSettings().Language);
    return AppServices::instance().actionDialog(this, AppServices::DialogIcon::Caution, t.message, t.explanation,
                                                t.action, t.cancel);
}

void windowKRV::ProcessSettingsReply(uint8_t command, uint8_t length, const DataBytes &data)
{
    ApplyExchange(KRVExchangeReply(SettingsExchangeState(), command, length, data));
}

void windowKRV::buttonReadValues_Action()
{
    ApplyExchange(KRVExchangeStartRead(SettingsExchangeState()));
}

void windowKRV::buttonWriteValues_Action()
{
    ApplyExchange(KRVExchangeStartWrite(SettingsExchangeState()));
}

// Replies are handled while a caution dialog is open: what its action
// stores and sends is worked out once it has returned.
void windowKRV::buttonResetValues_Action()
{
    // This first call only tests whether a reset may start now, and its result is dropped; after
    // the dialog the reset is worked out again from the state at that moment.
    if (!KRVExchangeStartFactoryReset(SettingsExchangeState()).accepted)
        return;
    if (Caution(KRVCaution::FactoryReset))
        ApplyExchange(KRVExchangeStartFactoryReset(SettingsExchangeState()));
}

void windowKRV::buttonCalibrate_Action()
{
    // Calibration has no such check, so its caution is always shown.
    if (Caution(KRVCaution::Calibrate))
        ApplyExchange(KRVExchangeStartCalibrate(SettingsExchangeState()));
}

void windowKRV::check6Manual_Action()
{
    // Cancel unchecks the box, which runs this action once more and hides
    // the sliders again.
    if (check6Manual->isChecked() && !AdvancedSettings) {
        // Once confirmed, AdvancedSettings stays set here, so later checks of the box skip the
        // caution.
        if (Caution(KRVCaution::Manual))
            AdvancedSettings = true;
        else
            check6Manual->setChecked(false);
    }
    const bool manual = check6Manual->isChecked();
    // The V6 delay slider also needs its value field visible, which the sensor type decides.
    slider6AccDelay->setVisible(manual && !text6AccDelay->isHidden());
    slider6MotorFactor->setVisible(manual);
    slider6PIDKp->setVisible(manual);
    slider6PIDKi->setVisible(manual);
}

// Each slider's handler passes its own slider, which SettingMoved looks up by object name.
void windowKRV::sliderMinSpeed_ValueChanged() { SettingMoved(sliderMinSpeed); }
void windowKRV::sliderMaxSpeed_ValueChanged() { SettingMoved(sliderMaxSpeed); }
void windowKRV::sliderAccDelay_ValueChanged() { SettingMoved(sliderAccDelay); }
void windowKRV::sliderSlowdownPositions_ValueChanged() { SettingMoved(sliderSlowdownPositions); }
void windowKRV::sliderSLowdownAngle_ValueChanged() { SettingMoved(sliderSLowdownAngle); }
void windowKRV::sliderEndspeedCorrection_ValueChanged() { SettingMoved(sliderEndspeedCorrection); }
void windowKRV::sliderKickstartSpeed_ValueChanged() { SettingMoved(sliderKickstartSpeed); }
void windowKRV::sliderKickstartDuration_ValueChanged() { SettingMoved(sliderKickstartDuration); }
void windowKRV::sliderPWMFrequency_ValueChanged() { SettingMoved(sliderPWMFrequency); }
void windowKRV::sliderStartDelay_ValueChanged() { SettingMoved(sliderStartDelay); }
void windowKRV::sliderBellDelay_ValueChanged() { SettingMoved(sliderBellDelay); }
void windowKRV::sliderEStopSensorDelay_ValueChanged() { SettingMoved(sliderEStopSensorDelay); }
void windowKRV::sliderEndpointDelay_ValueChanged() { SettingMoved(sliderEndpointDelay); }
void windowKRV::sliderShutdownDelay_ValueChanged() { SettingMoved(sliderShutdownDelay); }
void windowKRV::slider6AccDelay_ValueChanged() { SettingMoved(slider6AccDelay); }
void windowKRV::slider6MotorFactor_ValueChanged() { SettingMoved(slider6MotorFactor); }
void windowKRV::slider6PIDKp_ValueChanged() { SettingMoved(slider6PIDKp); }
void windowKRV::slider6PIDKi_ValueChanged() { SettingMoved(slider6PIDKi); }
void windowKRV::sliderAutoPolarity_ValueChanged() { SettingMoved(sliderAutoPolarity); }
void windowKRV::sliderRelayHold_ValueChanged() { SettingMoved(sliderRelayHold); }
