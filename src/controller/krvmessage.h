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

// A controller window's request record.
using KRVMessage = DeviceMessage;
