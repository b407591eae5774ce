/*
 * Converts the KRN window's values to and from the unit's 7-bit data bytes: write lengths per
 * command, DCC addresses in two 7-bit groups, 24-track maps in four 6-bit groups, and option and
 * bit-rate codes. It also holds the window's field reading, arrow steps and firmware version
 * checks. The functions keep no state and may be called in any order.
 */
#include "krn/krncodec.h"

#include "ui/numberfield.h"

uint8_t KrnCodec::writeLength(uint8_t command)
{
    switch (command) {
    case CmdKRNPortSettings:
        return 3;
    case CmdKRNBusAddress:
    case CmdKRNControlSetAddress:
        return 4;
    case CmdKRNControlSetMethod:
        return 8;
    case CmdKRNOptions:
        return 2;
    default:
        return 1;
    }
}

KrnCodec::DccGroups KrnCodec::splitDCCaddress(uint16_t address)
{
    // The high group is masked too: a data byte never carries bit 7.
    return {uint8_t(address & 0x7F), uint8_t((address >> 7) & 0x7F)};
}

uint16_t KrnCodec::joinDCCaddress(uint8_t low, uint8_t high)
{
    // Inverse of splitDCCaddress: 1936 splits into low 16 and high 15, and 15 * 128 + 16 gives
    // 1936 again.
    return uint16_t(high * 128 + low);
}

std::array<uint8_t, 4> KrnCodec::splitTrackMap(uint32_t map)
{
    return {uint8_t((map >> 18) & 63), uint8_t((map >> 12) & 63), uint8_t((map >> 6) & 63), uint8_t(map & 63)};
}

uint32_t KrnCodec::joinTrackMap(uint8_t g0, uint8_t g1, uint8_t g2, uint8_t g3)
{
    return ((uint32_t(g0) * 64 + g1) * 64 + g2) * 64 + g3;
}

uint8_t KrnCodec::rcn213Value(bool linear, bool nonLinear)
{
    // Non-linear is tested last, so it wins when both boxes are set.
    uint8_t value = kRcn213Off;
    if (linear)
        value = kRcn213Linear;
    if (nonLinear)
        value = kRcn213NonLinear;
    return value;
}

uint8_t KrnCodec::baudCode(bool is19k2, bool is38k4)
{
    if (is19k2)
        return kBaud19k2;
    if (is38k4)
        return kBaud38k4;
    return kBaudNone;
}

qint64 KrnCodec::fieldValue(QStringView text, qint64 lo, qint64 hi)
{
    return NumberField::whole(text, lo, hi);
}

qint64 KrnCodec::stepValue(qint64 value, bool up, qint64 lo, qint64 hi)
{
    if (up)
        return value < hi ? value + 1 : value;
    return value > lo ? value - 1 : value;
}

QString KrnCodec::versionText(qint64 major, qint64 minor, qint64 build)
{
    return QStringLiteral("%1.%2 Build %3").arg(major).arg(NumberField::twoDigits(minor)).arg(build);
}

bool KrnCodec::offersSuppress(qint64 major, qint64 minor, qint64 build)
{
    // A value above its threshold in any one part is enough: 1.00 Build 4 gives false, while 1.00
    // Build 5 and 0.01 Build 0 give true.
    return major > 1 || minor > 0 || build > 4;
}

bool KrnCodec::offersRcn213(qint64 major, qint64 minor, qint64 build)
{
    return major > 1 || minor > 0 || build > 7;
}
