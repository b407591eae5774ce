/*
 * Holds the table of twenty settings. Each row ties a slider name and a text name to a field of
 * KRVSettings, its range, a display format and up to two places in the controller's messages. The
 * exchange reads and writes values through these rows, so ranges and byte places are kept in one
 * table. KRVSettingMoved applies a slider move and, for the speed settings, derives the firmware-6
 * acceleration delay from the calibration value.
 */
#include "controller/krvsettings.h"

#include <algorithm>
#include <cmath>

namespace {

QString plain(qint64 v)
{
    return QString::number(v);
}

QString percent(qint64 v)
{
    return QString::number(v) + QLatin1Char('%');
}

QString correction(qint64 v)
{
    // Stored 0..40 shows as an offset from 20: 0 shows -20%, 20 shows 0% and 40 shows 20%.
    return percent(v - 20);
}

QString tenthsOfSecond(qint64 v)
{
    // One decimal place: 6 shows 0.6s.
    return QString::number(static_cast<double>(v) / 10.0, 'f', 1) + QLatin1Char('s');
}

QString kiloHertz(qint64 v)
{
    return QString::number(v) + QStringLiteral("kHz");
}

QString degrees(qint64 v)
{
    return QString::number(v) + QChar(176);
}

QString doubleMilliseconds(qint64 v)
{
    // Counted in 2 ms units: 30 shows 60ms.
    return QString::number(v * 2) + QStringLiteral("ms");
}

QString autoPolarity(qint64 v)
{
    return v == 0 ? QStringLiteral("--") : plain(v);
}

QString relayHold(qint64 v)
{
    // Eighths of the full current; 'g' gives the shortest form (12.5, 25).
    return v == 0 ? QStringLiteral("Auto") : QString::number(static_cast<double>(v) * 12.5) + QLatin1Char('%');
}

using S = KRVSettingSource;
constexpr KRVSensorCase kAngle = KRVSensorCase::AngleSensor;
constexpr KRVSensorCase kOther = KRVSensorCase::OtherSensor;
constexpr KRVSensorCase kAny = KRVSensorCase::Any;

// Each source gives the code and byte, then whether the value spans two bytes, the sensor case and
// a parameter number; S{} fills the second place of a row read from one place only. Slowdown
// positions and slowdown angle share byte 3 of code 54, and the sensor case tells them apart.
const std::array<KRVSettingRow, 20> kRows{{
    {"sliderMinSpeed", "textMinSpeed", &KRVSettings::MinSpeed, 0, 100, 50, 10, percent, {S{51, 0}, S{54, 0}}},
    {"sliderMaxSpeed", "textMaxSpeed", &KRVSettings::MaxSpeed, 0, 100, 100, 10, percent, {S{51, 1}, S{54, 1}}},
    {"sliderAccDelay", "textAccDelay", &KRVSettings::AccDelay, 0, 6, 6, 1, tenthsOfSecond, {S{51, 2}, S{}}},
    {"sliderSlowdownPositions", "textSlowdownPositions", &KRVSettings::SlowdownPositions, 1, 4, 4, 1, plain,
     {S{51, 4}, S{54, 3, false, kOther}}},
    {"sliderSLowdownAngle", "textSlowdownAngle", &KRVSettings::SlowdownAngle, 5, 90, 30, 10, degrees,
     {S{54, 3, false, kAngle}, S{}}},
    {"sliderEndspeedCorrection", "textEndspeedCorrection", &KRVSettings::EndspeedCorrection, 0, 40, 20, 5, correction,
     {S{51, 3}, S{}}},
    {"sliderKickstartSpeed", "textKickstartSpeed", &KRVSettings::KickstartSpeed, 0, 100, 100, 10, percent,
     {S{51, 5}, S{}}},
    {"sliderKickstartDuration", "textKickstartDuration", &KRVSettings::KickstartDuration, 0, 20, 6, 5, tenthsOfSecond,
     {S{51, 6}, S{}}},
    {"sliderPWMFrequency", "textPWMFrequency", &KRVSettings::PWMFrequency, 0, 20, 20, 1, kiloHertz, {S{51, 7}, S{}}},
    {"sliderStartDelay", "textStartDelay", &KRVSettings::StartDelay, 0, 127, 0, 10, tenthsOfSecond, {S{52, 0}, S{}}},
    {"sliderBellDelay", "textBellDelay", &KRVSettings::BellDelay, 0, 127, 0, 10, tenthsOfSecond, {S{52, 1}, S{}}},
    {"sliderEStopSensorDelay", "textEStopSensorDelay", &KRVSettings::EStopSensorDelay, 0, 127, 50, 10, tenthsOfSecond,
     {S{52, 2}, S{}}},
    {"sliderEndpointDelay", "textEndpointDelay", &KRVSettings::EndpointDelay, 0, 127, 40, 10, tenthsOfSecond,
     {S{52, 3}, S{}}},
    {"sliderShutdownDelay", "textShutdownDelay", &KRVSettings::ShutdownDelay, 0, 127, 40, 10, tenthsOfSecond,
     {S{52, 4}, S{}}},
    {"slider6AccDelay", "text6AccDelay", &KRVSettings::AccDelay6, 0, 127, 30, 10, doubleMilliseconds,
     {S{54, 2, false, kOther}, S{}}},
    {"slider6MotorFactor", "text6MotorFactor", &KRVSettings::MotorFactor, 32, 255, 128, 10, plain,
     {S{54, 4, true}, S{61, 0, true}}},
    {"slider6PIDKp", "text6PIDKp", &KRVSettings::PIDKp, 1, 63, 16, 20, plain, {S{54, 6}, S{}}},
    {"slider6PIDKi", "text6PIDKi", &KRVSettings::PIDKi, 1, 7, 3, 20, plain, {S{54, 7}, S{}}},
    {"sliderAutoPolarity", "textAutoPolarity", &KRVSettings::AutoPolarity, 0, 48, 0, 6, autoPolarity,
     {S{59, 1, false, kAny, 5}, S{}}},
    {"sliderRelayHold", "textRelayHold", &KRVSettings::RelayHold, 0, 8, 0, 1, relayHold,
     {S{59, 1, false, kAny, 25}, S{}}},
}};

} // namespace

const std::array<KRVSettingRow, 20> &KRVSettingRows()
{
    return kRows;
}

const KRVSettingRow *KRVSettingRowFor(const QString &slider)
{
    // The slider name is compared exactly, case included; an unknown name gives null.
    for (const KRVSettingRow &row : kRows)
        if (slider == QLatin1String(row.slider))
            return &row;
    return nullptr;
}

qint64 KRVClampSetting(const KRVSettingRow &row, qint64 value)
{
    return std::clamp<qint64>(value, row.minimum, row.maximum);
}

qint64 KRVCalcAccDelay(bool accDelayShown, qint64 slowdownPositions, qint64 T504, qint64 maxSpeed)
{
    constexpr double kLongest = 127.0;
    // The result is 0 when the row is hidden and 127 when max speed is 0, and otherwise
    // slowdownPositions*T504*488/maxSpeed² cut to 0..127. For example, 4, 394 and 100 give
    // 769,088/10,000, which is 76.
    if (!accDelayShown)
        return 0;
    if (maxSpeed == 0)
        return static_cast<qint64>(kLongest);
    // In floating point, so no product can overflow; the quotient is checked
    // before it becomes an integer.
    const double n = static_cast<double>(slowdownPositions) * static_cast<double>(T504) * 488.0;
    const double d = static_cast<double>(maxSpeed) * static_cast<double>(maxSpeed);
    const double q = n / d;
    // A zero or negative quotient, from negative inputs, gives 0.
    if (!(q > 0.0))
        return 0;
    if (q >= kLongest)
        return static_cast<qint64>(kLongest);
    return static_cast<qint64>(std::trunc(q));
}

KRVSettings KRVSettingMoved(KRVSettings values, const KRVSettingRow &row, qint64 value, const KRVDerivation &derivation)
{
    values.*row.field = KRVClampSetting(row, value);
    // Only max speed and slowdown positions feed the derived delay, and it is recomputed from the
    // stored values after the clamp.
    const bool drivesAccDelay = row.field == &KRVSettings::MaxSpeed || row.field == &KRVSettings::SlowdownPositions;
    // With no calibration value yet (T504 of 0 or below), or in manual mode, AccDelay6 keeps its
    // value.
    if (drivesAccDelay && derivation.T504 > 0 && !derivation.manual)
        values.AccDelay6 = KRVCalcAccDelay(derivation.accDelayShown, values.SlowdownPositions, derivation.T504,
                                           values.MaxSpeed);
    return values;
}
