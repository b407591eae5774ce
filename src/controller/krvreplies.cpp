/*
 * Checks reply lengths per command code and turns reply contents into what the controller window
 * shows: the version text, the sensor-type view, the track count and the sensor-test marks, plus
 * the connection and address texts. Texts come from two tables, the protocol table and the
 * window's caption table. The functions hold no state.
 */
#include "controller/krvreplies.h"

#include "ui/appsettings.h"
#include "ui/texts.h"
#include "controller/krvmessage.h"

namespace {

const QString kTable = QStringLiteral("krvprotocol");
// The window's captions, shared with its language switch.
const QString kWindowTable = QStringLiteral("krv");

} // namespace

// Codes 1, 2, 31 and 38 are taken at any length; a code not listed here is never accepted.
bool KRVReplyAccepted(uint8_t command, uint8_t length)
{
    using namespace KRVCommand;
    switch (command) {
    case cmdKRVStart:
    case cmdKRVDisconnect:
    case cmdKRVReadPosition:
    case cmdKRVSavePosition:
        return true;
    case cmdKRVStatus:
    case cmdKRVStatusUpdate:
    case cmdKRVVersion:
        return length == 3;
    case cmdKRVPolarity:
    case cmdKRVSetAddress:
    case cmdKRVErasePositions:
    case cmdKRVFactoryReset:
        return length == 1;
    case cmdKRVSensorType:
        return length >= 1 && length <= 8;
    case cmdKRVReadAngle:
        return length == 2 || length == 4 || length == 6;
    case cmdKRVSensorState:
    case cmdKRVParameter:
        return length == 2;
    case cmdKRVSettingsBasic:
    case cmdKRVSettingsV6:
        return length == 8;
    case cmdKRVSettingsDelay:
        return length == 5;
    case cmdKRVCalibration:
        return length == 4;
    default:
        return false;
    }
}

QString KRVVersionText(qint64 major, qint64 minor, qint64 build)
{
    return QStringLiteral("%1.%2 Build %3").arg(major).arg(minor, 2, 10, QLatin1Char('0')).arg(build);
}

bool KRVHasRelayHoldSettings(qint64 minor, qint64 build)
{
    // Only minor and build are checked: 6.0.3 passes by its build, 6.1.0 by its minor, and 6.0.2
    // fails.
    return minor >= 1 || build > 2;
}

KRVSensorTypeView KRVSensorTypeFor(qint64 sensorType, const QString &language)
{
    // Codes 0, 1 and 2 show the positions page together with the acceleration-delay row. Codes 4
    // and 127 show the angle page and the setup button instead.
    switch (sensorType) {
    case 0:
        return {Texts::get(kWindowTable, QStringLiteral("textSensorType.none"), language), 0, false, false, true};
    case 1:
        return {QStringLiteral("KRM"), 0, true, false, true};
    case 2:
        return {QStringLiteral("KRQ"), 0, true, false, true};
    case 4:
        return {QStringLiteral("KRx"), 1, true, true, false};
    case 127:
        return {Texts::get(kWindowTable, QStringLiteral("textSensorType.fail"), language), 1, true, true, false};
    default:
        return {QStringLiteral("??"), 0, false, false, true};
    }
}

qint64 KRVMaxSensorFor(uint8_t length, const DataBytes &data)
{
    // For a two-byte reply, a second byte of 24 means 24 positions; for any other length, a first
    // byte of 2 means 24. Everything else gives 48.
    if (length == 2)
        return data[1] == 24 ? 24 : 48;
    return data[0] == 2 ? 24 : 48;
}

void KRVApplySensorState(std::array<qint64, 49> &sensorActive, uint8_t first, uint8_t second)
{
    // Cell 0 stands for track 1, so the 49th cell is never touched here; a byte of 0 or above 48
    // marks nothing.
    for (int track = 1; track <= 48; ++track) {
        qint64 &cell = sensorActive[track - 1];
        if (track == first || track == second)
            cell = 2;
        else if (cell == 2)
            cell = 1;
    }
}

QString KRVNoConnectionText(const QString &language)
{
    return Texts::get(kTable, QStringLiteral("noConnection"), language);
}

QString KRVNoResponseText(const QString &language)
{
    return Texts::get(kTable, QStringLiteral("noResponse"), language);
}

std::optional<KRVConnectionCaptions> KRVConnectionCaptionsFor(bool on, const QString &language)
{
    // An unknown language code gives nothing instead of captions.
    if (!isKnownLanguage(language))
        return std::nullopt;
    const QLatin1String suffix(on ? ".on" : ".off");
    return KRVConnectionCaptions{Texts::get(kWindowTable, QStringLiteral("buttonConnect") + suffix, language),
                                 Texts::get(kWindowTable, QStringLiteral("labelState") + suffix, language)};
}

std::optional<QString> KRVAddressNotice(uint8_t address, const QString &language)
{
    if (!isKnownLanguage(language))
        return std::nullopt;
    // The address replaces the lowest-numbered place marker in the stored text.
    return Texts::get(kTable, QStringLiteral("addressSet"), language).arg(address);
}
