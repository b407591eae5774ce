#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The controller's twenty settings, each in the controller's own unit: the
// number that travels in the settings messages. Start values are the ones a
// new window shows before the controller has answered.
struct KRVSettings
{
    qint64 MinSpeed = 50;
    qint64 MaxSpeed = 100;
    qint64 AccDelay = 6;
    qint64 SlowdownPositions = 4;
    qint64 SlowdownAngle = 30;
    qint64 EndspeedCorrection = 20;
    qint64 KickstartSpeed = 100;
    qint64 KickstartDuration = 6;
    qint64 PWMFrequency = 20;
    qint64 StartDelay = 0;
    qint64 BellDelay = 0;
    qint64 EStopSensorDelay = 50;
    qint64 EndpointDelay = 40;
    qint64 ShutdownDelay = 40;
    qint64 AccDelay6 = 30;
    qint64 MotorFactor = 128;
    qint64 PIDKp = 16;
    qint64 PIDKi = 3;
    qint64 AutoPolarity = 0;
    qint64 RelayHold = 0;

    friend bool operator==(const KRVSettings &, const KRVSettings &) = default;
};

// Which sensor a byte of a settings message belongs to: the angle sensor
// reuses two bytes of the firmware-6 message for its slowdown angle.
enum class KRVSensorCase : uint8_t { Any, AngleSensor, OtherSensor };

// Where a setting travels: one data byte of a settings message, or two 7-bit
// groups (high first) from `byte` on. Parameter messages (59) carry their
// parameter number in byte 0.
struct KRVSettingSource
{
    uint8_t command = 0; // 0: no further source
    uint8_t byte = 0;
    bool wide = false;
    KRVSensorCase when = KRVSensorCase::Any;
    uint8_t parameter = 0;
};

// One settings row: its slider and value field, range, start value, page
// step, the text that shows a value, and where the value travels.
struct KRVSettingRow
{
    const char *slider;
    const char *valueField;
    qint64 KRVSettings::*field;
    int minimum, maximum, start, pageStep;
    QString (*text)(qint64 value);
    std::array<KRVSettingSource, 2> sources;
};

// The twenty rows, in the order in which all value fields are written.
const std::array<KRVSettingRow, 20> &KRVSettingRows();
// The row of a slider name, or nullptr.
const KRVSettingRow *KRVSettingRowFor(const QString &slider);

// A value pulled into its row's range; replies may carry anything.
qint64 KRVClampSetting(const KRVSettingRow &row, qint64 value);

// The firmware-6 acceleration delay derived from the calibration value:
// positions x T504 x 488 / maximum speed squared, truncated. 0 while its
// field is hidden (the angle sensor); kept inside 0..127, the one data byte
// it travels in; a maximum speed of 0 gives the longest delay.
qint64 KRVCalcAccDelay(bool accDelayShown, qint64 slowdownPositions, qint64 T504, qint64 maxSpeed);

// What follows from the user moving one slider: its value, and, for the
// maximum speed and the slowdown positions of a calibrated controller whose
// manual settings are off, the derived acceleration delay.
struct KRVDerivation
{
    qint64 T504 = 0;
    bool manual = false;
    bool accDelayShown = true;
};
KRVSettings KRVSettingMoved(KRVSettings values, const KRVSettingRow &row, qint64 value,
                            const KRVDerivation &derivation);
