#pragma once

#include "controller/krvmessage.h"
#include "controller/krvsettings.h"

#include <QString>
#include <optional>

// What a request may carry, read from the window at the moment it is built:
// the properties, the settings values (never their shown texts), whether
// the angle sensor is fitted, and the address text of the Program row.
struct KRVRequestValues
{
    qint64 BrugPolariteit = 0;
    qint64 Direction = 1;
    qint64 Target = 48;
    qint64 TrackRelay = 0;
    qint64 ExchangeParam = 0;
    bool angleSensor = false;

    KRVSettings settings;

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
