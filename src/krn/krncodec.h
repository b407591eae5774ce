#pragma once

#include "link/messages.h"

#include <QString>
#include <QStringView>
#include <cstdint>

// How the KRN's values travel: 7-bit data bytes, fields counted from 0 where
// the window counts from 1, wide values split into groups.
namespace KrnCodec {

// Command codes; a reply carries the code of its request.
enum Command : uint8_t {
    CmdKRNVersion = 20,
    CmdKRNPortSettings = 70,
    CmdKRNBusAddress = 71,
    CmdKRNProbeDCC = 72,
    CmdKRNControlSetAddress = 73,
    CmdKRNControlSetMethod = 74,
    CmdKRNOptions = 75,
    CmdKRNFactoryReset = 99,
};

// Echoed by the unit; a reply without it is not a factory reset.
constexpr uint8_t kFactoryResetConfirm = 0x5A;
static_assert(kFactoryResetConfirm < 0x80, "a data byte carries 7 bits");

// Option selectors of CmdKRNOptions.
constexpr uint8_t kOptionSuppress = 1;
constexpr uint8_t kOptionRcn213 = 2;
// RCN-213 option values.
constexpr uint8_t kRcn213Off = 0;
constexpr uint8_t kRcn213Linear = 4;
constexpr uint8_t kRcn213NonLinear = 5;

// Bit-rate codes of the RS-485 port; 0 is the unit's "none of these".
constexpr uint8_t kBaudNone = 0;
constexpr uint8_t kBaud19k2 = 1;
constexpr uint8_t kBaud38k4 = 2;

// Limits of the fields as shown.
constexpr qint64 kMaxDCCaddress = 2047;
constexpr qint64 kMaxQBpin = 128;
constexpr qint64 kMaxBusAddress = 16;
constexpr qint64 kMaxExtendedAddress = 96;
constexpr qint64 kMaxKRV = 7;
constexpr qint64 kMaxTrackRelays = 48;
constexpr int kTracks = 24;
constexpr uint32_t kTrackMapMask = 0xFFFFFF;

// Length of a request's write form; 1 (the read form) for codes without one.
uint8_t writeLength(uint8_t command);

// DCC address in two 7-bit groups, low group first.
struct DccGroups
{
    uint8_t low = 0, high = 0;
};
DccGroups splitDCCaddress(uint16_t address);
uint16_t joinDCCaddress(uint8_t low, uint8_t high);

// 24-track map in four 6-bit groups, high group first.
std::array<uint8_t, 4> splitTrackMap(uint32_t map);
uint32_t joinTrackMap(uint8_t g0, uint8_t g1, uint8_t g2, uint8_t g3);

// A field counted from 1 on screen and from 0 on the wire.
inline uint8_t toWire(uint8_t shown) { return shown == 0 ? 0 : uint8_t(shown - 1); }
inline uint8_t fromWire(uint8_t wire) { return uint8_t(wire + 1); }

// Option values as the unit takes them.
inline uint8_t suppressValue(bool suppress) { return suppress ? 0 : 1; }
uint8_t rcn213Value(bool linear, bool nonLinear);
uint8_t baudCode(bool is19k2, bool is38k4);

// A number field's text as a value: its leading number, cut toward zero and
// brought into [lo, hi] before it is narrowed, so "70000" never wraps.
qint64 fieldValue(QStringView text, qint64 lo, qint64 hi);

// One arrow step: up or down by 1 while inside [lo, hi], else unchanged.
qint64 stepValue(qint64 value, bool up, qint64 lo, qint64 hi);

// "1.05 Build 7": major, minor with at least two digits, build.
QString versionText(qint64 major, qint64 minor, qint64 build);
// Firmware that knows the status-update suppression and the RCN-213 option.
bool offersSuppress(qint64 major, qint64 minor, qint64 build);
bool offersRcn213(qint64 major, qint64 minor, qint64 build);

} // namespace KrnCodec
