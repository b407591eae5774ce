/*
 * Simulated controller settings: SimSettings holds the stored settings bytes, answers the settings
 * codes the firmware has, writes a block only when the request carries its full length, and
 * answers with what is stored either way, so a read and a write differ only in length. The free
 * functions render messages and settings as text for test output and supply a fixed set of
 * settings.
 */
#include "simsettings.h"

#include "controller/krvmessage.h"
#include "testbytes.h"

#include <QStringList>
#include <initializer_list>

// Shows the first length bytes and marks any nonzero byte beyond them: command 51 with length 2
// and bytes 3, 4, 7 gives "51 [3,4] +stray bytes".
QString messageText(uint8_t command, uint8_t length, const DataBytes &data)
{
    QStringList parts;
    bool beyond = false;
    for (int i = 0; i < 8; ++i) {
        if (i < length)
            parts << QString::number(data[i]);
        else
            beyond = beyond || data[i] != 0;
    }
    // Bytes beyond the length must stay 0.
    return QStringLiteral("%1 [%2]%3").arg(command).arg(parts.join(QLatin1Char(',')),
                                                       beyond ? QStringLiteral(" +stray bytes") : QString());
}

KRVSettings distinctSettings()
{
    // Fixed values for a test to write and then compare against.
    KRVSettings s;
    s.MinSpeed = 33, s.MaxSpeed = 66, s.AccDelay = 2, s.EndspeedCorrection = 10, s.SlowdownPositions = 3;
    s.SlowdownAngle = 45, s.KickstartSpeed = 70, s.KickstartDuration = 4, s.PWMFrequency = 12;
    s.StartDelay = 1, s.BellDelay = 2, s.EStopSensorDelay = 3, s.EndpointDelay = 4, s.ShutdownDelay = 5;
    s.AccDelay6 = 11, s.MotorFactor = 200, s.PIDKp = 9, s.PIDKi = 2, s.AutoPolarity = 24, s.RelayHold = 6;
    return s;
}

QString settingsText(const KRVSettings &values)
{
    QStringList parts;
    // One slider=value pair per row, in KRVSettingRows order, separated by spaces.
    for (const KRVSettingRow &row : KRVSettingRows())
        parts << QStringLiteral("%1=%2").arg(QLatin1String(row.slider)).arg(values.*row.field);
    return parts.join(QLatin1Char(' '));
}

SimSettings::SimSettings(uint8_t major, uint8_t minor, uint8_t build, bool angleSensor)
    : major_(major), minor_(minor), build_(build), angleSensor_(angleSensor)
{
    // The bytes as constructed are kept as the factory state that a confirmed reset goes back to.
    factory = bytes;
}

bool SimSettings::knows(uint8_t command) const
{
    // 51 and 52 exist on every firmware; 54, 60, 61 and 99 only on major 6; 59 on major 6 after
    // 6.0.2, so 6.0.2 lacks it while 6.0.3 and 6.1.0 have it.
    switch (command) {
    case 51:
    case 52:
        return true;
    case 54:
    case 60:
    case 61:
    case 99:
        return major_ == 6;
    case 59:
        return major_ == 6 && (minor_ > 0 || build_ > 2);
    default:
        return false;
    }
}

std::optional<DeviceMessage> SimSettings::answer(uint8_t command, uint8_t length, const DataBytes &d)
{
    if (!knows(command))
        return std::nullopt;
    switch (command) {
    case 51:
        // A write needs all 8 bytes; any other length leaves the store as it is and is answered as
        // a read.
        if (length == 8) {
            Bytes &b = bytes;
            b.minSpeed = d[0], b.maxSpeed = d[1], b.accDelay = d[2], b.endspeedCorrection = d[3];
            b.slowdownPositions = d[4], b.kickstartSpeed = d[5], b.kickstartDuration = d[6], b.pwmFrequency = d[7];
        }
        return basic();
    case 52:
        if (length == 5) {
            Bytes &b = bytes;
            b.startDelay = d[0], b.bellDelay = d[1], b.eStopSensorDelay = d[2], b.endpointDelay = d[3];
            b.shutdownDelay = d[4];
        }
        return delays();
    case 54:
        if (length == 8) {
            Bytes &b = bytes;
            // With the angle sensor, byte 3 is the slowdown angle and byte 2 is ignored; without
            // it, bytes 2 and 3 are the acceleration delay and the slowdown positions. The motor
            // factor is two 7-bit bytes, high first.
            b.minSpeed = d[0], b.maxSpeed = d[1];
            if (angleSensor_) {
                b.slowdownAngle = d[3];
            } else {
                b.accDelay6 = d[2];
                b.slowdownPositions = d[3];
            }
            b.motorFactor = d[4] * 128 + d[5], b.pidKp = d[6], b.pidKi = d[7];
        }
        return motorV6();
    case 59: {
        // Byte 0 names the setting, 5 for auto polarity and 25 for relay hold; a write needs
        // exactly 2 bytes, and an unknown setting is answered with 0.
        if (length < 1)
            return std::nullopt;
        uint8_t *value = d[0] == 5 ? &bytes.autoPolarity : d[0] == 25 ? &bytes.relayHold : nullptr;
        if (value && length == 2)
            *value = d[1];
        return deviceMessage(59, {d[0], value ? *value : 0});
    }
    case 60:
        // Command 60 loads the calibrated test values and answers as a 61 read would.
        bytes.motorFactor = calibratedMotorFactor;
        bytes.T504 = calibratedT504;
        bytes.accDelay6 = calibratedAccDelay6;
        return calibration();
    case 61:
        return calibration();
    case 99:
        // Only a single confirmation byte resets to factory; the byte is echoed either way.
        if (length == 1 && d[0] == KRVFactoryResetConfirmation)
            bytes = factory;
        return deviceMessage(99, {d[0]});
    default:
        return std::nullopt;
    }
}

DeviceMessage SimSettings::basic() const
{
    const Bytes &b = bytes;
    return deviceMessage(51, {b.minSpeed, b.maxSpeed, b.accDelay, b.endspeedCorrection, b.slowdownPositions,
                              b.kickstartSpeed, b.kickstartDuration, b.pwmFrequency});
}

DeviceMessage SimSettings::delays() const
{
    const Bytes &b = bytes;
    return deviceMessage(52, {b.startDelay, b.bellDelay, b.eStopSensorDelay, b.endpointDelay, b.shutdownDelay});
}

DeviceMessage SimSettings::motorV6() const
{
    const Bytes &b = bytes;
    // With the angle sensor byte 2 still holds something; the program must not take it.
    return deviceMessage(54, {b.minSpeed, b.maxSpeed, b.accDelay6, angleSensor_ ? b.slowdownAngle : b.slowdownPositions,
                              b.motorFactor / 128, b.motorFactor % 128, b.pidKp, b.pidKi});
}

DeviceMessage SimSettings::calibration() const
{
    // Each 14-bit value goes high 7 bits first: a motor factor of 300 gives 2, 44.
    return deviceMessage(61, {bytes.motorFactor / 128, bytes.motorFactor % 128, bytes.T504 / 128, bytes.T504 % 128});
}
