/*
 * Builds the request record for each command code from values read off the window. Most codes go
 * out bare or with fixed bytes, the settings codes are passed to the exchange's step rules, and
 * the motion commands have their own builders. Every data byte is cut to its low 8 bits when
 * stored.
 */
#include "controller/krvrequests.h"

#include "controller/krvexchange.h"
#include "ui/numberfield.h"

#include <initializer_list>

namespace {

uint8_t low8(qint64 value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

KRVMessage record(uint8_t command, std::initializer_list<qint64> data)
{
    KRVMessage m;
    m.Command = command;
    // Length is the number of values given, so an empty list sends the code alone.
    m.Length = static_cast<uint8_t>(data.size());
    int i = 0;
    for (qint64 value : data)
        m.Data[i++] = low8(value);
    return m;
}

} // namespace

std::optional<KRVMessage> buildKRVRequest(qint64 code, const KRVRequestValues &v)
{
    using namespace KRVCommand;
    switch (code) {
    case cmdKRVStart:
    case cmdKRVDisconnect:
    case cmdKRVStatus:
    case cmdKRVVersion:
    case cmdKRVSensorType:
    case cmdKRVSensorState:
    case cmdKRVCalibrate:
    case cmdKRVCalibration:
        return record(static_cast<uint8_t>(code), {});
    case cmdKRVPolarity:
        return record(cmdKRVPolarity, {v.BrugPolariteit});
    case cmdKRVGoToTrack:
        return record(cmdKRVGoToTrack, {v.Direction, v.Target});
    case cmdKRVTrackRelay:
        // Relay 0 sends the single byte 0; any other track sends 1 and then the track.
        if (v.TrackRelay == 0)
            return record(cmdKRVTrackRelay, {0});
        return record(cmdKRVTrackRelay, {1, v.TrackRelay});
    case cmdKRVReadAngle:
        return record(cmdKRVReadAngle, {2});
    case cmdKRVSettingsBasic:
    case cmdKRVSettingsDelay:
    case cmdKRVSettingsV6:
    case cmdKRVParameter:
        // These are built only in an exchange step of that code; otherwise there is nothing to
        // send.
        return KRVSettingsRequest(code, v.ExchangeParam, v.angleSensor, v.settings);
    case cmdKRVSetAddress:
        // The field only ever shows 1..7; anything else still goes out as a 7-bit byte.
        return record(cmdKRVSetAddress, {NumberField::whole(v.addressText, 0, 127)});
    case cmdKRVErasePositions:
        return record(cmdKRVErasePositions, {KRVEraseConfirmation});
    case cmdKRVFactoryReset:
        return record(cmdKRVFactoryReset, {KRVFactoryResetConfirmation});
    default:
        return std::nullopt;
    }
}

KRVMessage buildKRVStop(uint8_t mode)
{
    return record(KRVCommand::cmdKRVStop, {mode, 0});
}

KRVMessage buildKRVReadPosition(qint64 track)
{
    return record(KRVCommand::cmdKRVReadPosition, {track});
}

KRVMessage buildKRVRotate(int index, bool pressed)
{
    // Index 9 sends 1, 2 when pressed and 0, 2 when released, keeping its group of four.
    return record(KRVCommand::cmdKRVRotate, {pressed ? index % 4 : 0, index / 4});
}

KRVMessage buildKRVGoToAngle(qint64 angle, qint64 direction)
{
    // The angle spans two 7-bit bytes, high byte first: 300 is sent as 2, 44, then the direction.
    return record(KRVCommand::cmdKRVGoToAngle, {angle / 128, angle % 128, direction});
}

KRVMessage buildKRVSavePosition(qint64 track, qint64 angle, qint64 flag)
{
    // Only the lowest bit of flag is sent.
    return record(KRVCommand::cmdKRVSavePosition, {track, angle / 128, angle % 128, flag & 1});
}
