#pragma once

#include "controller/krvmessage.h"

#include <QString>
#include <optional>

// What a request may carry, read from the window at the moment it is built:
// the properties, the raw slider values (never their shown texts), whether
// the angle sensor is fitted, and the address text of the Program row.
struct KRVRequestValues
{
    qint64 BrugPolariteit = 0;
    qint64 Direction = 1;
    qint64 Target = 48;
    qint64 TrackRelay = 0;
    qint64 ExchangeParam = 0;
    bool angleSensor = false;

    qint64 minSpeed = 0, maxSpeed = 0, accDelay = 0, endspeedCorrection = 0;
    qint64 slowdownPositions = 0, kickstartSpeed = 0, kickstartDuration = 0, pwmFrequency = 0;
    qint64 startDelay = 0, bellDelay = 0, eStopSensorDelay = 0, endpointDelay = 0, shutdownDelay = 0;
    qint64 accDelay6 = 0, slowdownAngle = 0, motorFactor = 0, pidKp = 0, pidKi = 0;
    qint64 autoPolarity = 0, relayHold = 0;

    QString addressText;
};

// The request of one command code, or nothing for a code that is built
// elsewhere or not at all, and for a settings code outside its exchange steps.
std::optional<KRVMessage> buildKRVRequest(qint64 code, const KRVRequestValues &values);

// Requests built by the operations that send them.
KRVMessage buildKRVStop(uint8_t mode); // 2 stop, 1 emergency stop on, 3 off
KRVMessage buildKRVReadPosition(qint64 track);
KRVMessage buildKRVRotate(int index, bool pressed);
KRVMessage buildKRVGoToAngle(qint64 angle, qint64 direction);
KRVMessage buildKRVSavePosition(qint64 track, qint64 angle, qint64 flag);
