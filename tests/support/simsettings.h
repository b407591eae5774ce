#pragma once

#include "controller/krvsettings.h"
#include "link/messages.h"

#include <QString>
#include <cstdint>
#include <optional>

// "54 [1,2,3]": a message as tests compare it, so a failure shows the bytes.
QString messageText(uint8_t command, uint8_t length, const DataBytes &data);
inline QString messageText(const DeviceMessage &m)
{
    return messageText(m.Command, m.Length, m.Data);
}

// Settings in range, each unlike the window's start values and the simulated
// controller's, so a value taken from the wrong place shows.
KRVSettings distinctSettings();

// "sliderMinSpeed=50 sliderMaxSpeed=100 ...": settings as tests compare them.
QString settingsText(const KRVSettings &values);

// The settings memory of a simulated controller. It answers the settings
// requests as the controller does: a read returns what it holds, a write
// stores the bytes and answers like a read, a calibration sets the motor
// factor, the acceleration delay and the calibration value and answers 61,
// a factory reset restores the factory bytes and echoes the byte it got.
//
// Firmware other than 6 knows only 51 and 52; firmware 6 before 6.0 build 3
// does not know the parameters (59). Requests it does not know get no answer.
class SimSettings
{
public:
    struct Bytes
    {
        uint8_t minSpeed = 40, maxSpeed = 90, accDelay = 3, endspeedCorrection = 25, slowdownPositions = 2;
        uint8_t kickstartSpeed = 80, kickstartDuration = 9, pwmFrequency = 16;
        uint8_t startDelay = 5, bellDelay = 7, eStopSensorDelay = 60, endpointDelay = 30, shutdownDelay = 20;
        uint8_t accDelay6 = 44, slowdownAngle = 25;
        int motorFactor = 200;
        uint8_t pidKp = 20, pidKi = 4, autoPolarity = 12, relayHold = 3;
        int T504 = 1000;
        friend bool operator==(const Bytes &, const Bytes &) = default;
    };

    SimSettings(uint8_t major, uint8_t minor, uint8_t build, bool angleSensor);

    // What the controller holds now, and what a factory reset brings back.
    Bytes bytes;
    Bytes factory;
    // What a calibration measures.
    int calibratedMotorFactor = 150;
    int calibratedT504 = 900;
    uint8_t calibratedAccDelay6 = 20;

    // The reply to one request (its command, length and data), if any.
    std::optional<DeviceMessage> answer(uint8_t command, uint8_t length, const DataBytes &data);
    // Whether the firmware answers this code at all.
    bool knows(uint8_t command) const;

private:
    DeviceMessage basic() const;
    DeviceMessage delays() const;
    DeviceMessage motorV6() const;
    DeviceMessage calibration() const;

    uint8_t major_, minor_, build_;
    bool angleSensor_;
};
