#pragma once

#include "link/messages.h"

#include <cstdint>

// Command codes of the controller. The same code names the request and the
// reply that answers it; 10 is a status message the controller sends unasked.
namespace KRVCommand {
enum : uint8_t {
    cmdKRVStart = 1,
    cmdKRVDisconnect = 2,
    cmdKRVStatus = 3,
    cmdKRVPolarity = 4,
    cmdKRVGoToTrack = 5,
    cmdKRVTrackRelay = 6,
    cmdKRVStop = 8,
    cmdKRVStatusUpdate = 10,
    cmdKRVVersion = 20,
    cmdKRVSensorType = 26,
    cmdKRVReadAngle = 30,
    cmdKRVReadPosition = 31,
    cmdKRVRotate = 32,
    cmdKRVGoToAngle = 36,
    cmdKRVSavePosition = 38,
    cmdKRVSensorState = 50,
    cmdKRVSettingsBasic = 51,
    cmdKRVSettingsDelay = 52,
    cmdKRVSettingsV6 = 54,
    cmdKRVParameter = 59,
    cmdKRVCalibrate = 60,
    cmdKRVCalibration = 61,
    cmdKRVSetAddress = 90,
    cmdKRVErasePositions = 98,
    cmdKRVFactoryReset = 99,
};
}

// The byte the controller must echo before the program believes that the
// position table was erased or the settings were reset.
inline constexpr uint8_t KRVEraseConfirmation = 0x45;
inline constexpr uint8_t KRVFactoryResetConfirmation = 0x52;

// Steps of the settings exchange; a write step is its read step plus 10.
namespace KRVExchange {
enum : int {
    ExchangeIdle = 0,
    ExchangeReadBasic = 1,
    ExchangeReadDelay = 2,
    ExchangeReadV6 = 4,
    ExchangeReadAutoPolarity = 5,
    ExchangeReadRelayHold = 6,
    ExchangeWriteBasic = 11,
    ExchangeWriteDelay = 12,
    ExchangeWriteV6 = 14,
    ExchangeWriteAutoPolarity = 15,
    ExchangeWriteRelayHold = 16,
};
}

// One request of a controller window, built from a record whose every byte is
// 0. The address slot stays 0: the window passes its own address beside it.
struct KRVMessage
{
    uint8_t Address = 0;
    uint8_t Command = 0;
    uint8_t Length = 0;
    DataBytes Data{};
    uint8_t Spare = 0;

    friend bool operator==(const KRVMessage &, const KRVMessage &) = default;
};
static_assert(sizeof(KRVMessage) == 12, "the controller's message record is 12 bytes");
