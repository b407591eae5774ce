#pragma once

#include "link/messages.h"

#include <QString>
#include <array>
#include <optional>

// True when the dispatcher handles `command` and accepts a reply of `length`
// data bytes for it. Anything else is dropped without a word.
bool KRVReplyAccepted(uint8_t command, uint8_t length);

// "6.03 Build 2": major, minor with at least two digits, build.
QString KRVVersionText(qint64 major, qint64 minor, qint64 build);

// Firmware 6 from 6.0.3 on knows the relay-hold and automatic-polarity settings.
bool KRVHasRelayHoldSettings(qint64 minor, qint64 build);

// How the window shows one reported sensor type.
struct KRVSensorTypeView
{
    QString text;         // for textSensorType; "KRx" exactly for the angle sensor
    int page = 0;         // page of panelControlsKRx (0 positions, 1 angle)
    bool slowdownRow = false;  // panelControlsKRx shown
    bool setupButton = false;  // buttonKRxSetup shown
    bool accDelayRow = false;  // label6AccDelay and text6AccDelay shown
};
KRVSensorTypeView KRVSensorTypeFor(qint64 sensorType, const QString &language);

// Number of track positions from a sensor-type reply of `length` bytes.
qint64 KRVMaxSensorFor(uint8_t length, const DataBytes &data);

// Sensor test: tracks named by the two bytes become active now (2); those
// active before and not named now become "was active" (1).
void KRVApplySensorState(std::array<qint64, 49> &sensorActive, uint8_t first, uint8_t second);

// Texts of the connection, by language.
QString KRVNoConnectionText(const QString &language);
QString KRVNoResponseText(const QString &language);
// Caption of buttonConnect and text of labelState for on or off; nothing for
// a language code other than "EN", "NL" or "DE".
struct KRVConnectionCaptions
{
    QString button, state;
};
std::optional<KRVConnectionCaptions> KRVConnectionCaptionsFor(bool on, const QString &language);
// The notice after the controller took a new address; nothing for a code
// other than "EN", "NL" or "DE".
std::optional<QString> KRVAddressNotice(uint8_t address, const QString &language);
