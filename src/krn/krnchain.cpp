/*
 * Builds the request messages for a KRN unit from the editor values and turns each reply into a
 * KrnReplyEffect: what to show, what to store and which request comes next. A read starts with the
 * version, then port 0, port 1, the bus address, set addresses 0 and 1, set methods 0 and 1, and
 * the suppress and RCN-213 options where the version offers them, and ends by enabling writing. A
 * write starts at the port settings, and its requests carry writeLength instead of 1.
 * applyKrnReply and storeKrnEcho copy an effect into KrnProperties. The notices and questions come
 * from the "krn" text table.
 */
#include "krn/krnchain.h"

#include "ui/appsettings.h"
#include "ui/texts.h"

using namespace KrnCodec;

namespace {

const QString kTable = QStringLiteral("krn");

std::optional<QString> noticeText(const QString &key, const QString &language)
{
    // Notices exist only for known languages; for any other code there is no text.
    if (!isKnownLanguage(language))
        return std::nullopt;
    return Texts::get(kTable, key, language);
}

// Values the editors and properties hold as given; the unit's bytes are 7 bits.
uint8_t seven(uint8_t value)
{
    // Example: 200 becomes 0x7F, while 0x45 passes unchanged.
    return value > 0x7F ? uint8_t(0x7F) : value;
}

// The next request for `command` in the form of the running chain.
KrnNext nextOf(const KrnProperties &p, uint8_t command, qint64 argument)
{
    // While reading, each request has length 1; while writing, it has the command's write length.
    return {command, p.Writing ? writeLength(command) : uint8_t(1), argument};
}

KrnReplyEffect versionReply(const KrnProperties &p, uint8_t length, const DataBytes &d)
{
    KrnReplyEffect e;
    // A malformed reply gives an empty effect with no next request.
    if (length != 3)
        return e;
    KrnVersion v;
    v.number = {d[0], d[1], d[2]};
    v.text = versionText(d[0], d[1], d[2]);
    v.suppressShown = offersSuppress(d[0], d[1], d[2]);
    v.rcnShown = offersRcn213(d[0], d[1], d[2]);
    e.version = v;
    // A write also answers with the version, but only a read moves on to the ports.
    if (!p.Writing)
        e.next = nextOf(p, CmdKRNPortSettings, 0);
    return e;
}

KrnReplyEffect portReply(const KrnProperties &p, uint8_t length, const DataBytes &d)
{
    KrnReplyEffect e;
    uint8_t port = 0;
    // A USB protocol above 1 is stored as 1, and a baud code above kBaud38k4 as kBaud38k4.
    if (length == 3) {
        port = d[0];
        if (port == 0)
            e.usbProtocol = d[2] > 1 ? 1 : d[2];
        else if (port == 1)
            e.baudCode = d[1] > kBaud38k4 ? kBaud38k4 : d[1];
    }
    // A reply of the wrong length leaves port at 0, so port 1 is still asked for next; after port
    // 1 comes the bus address.
    e.next = port == 0 ? nextOf(p, CmdKRNPortSettings, 1) : nextOf(p, CmdKRNBusAddress, 1);
    return e;
}

KrnReplyEffect busReply(const KrnProperties &p, uint8_t length, const DataBytes &d)
{
    KrnReplyEffect e;
    // Only a four-byte reply marked 1 is taken. While writing, an echo that differs from the last
    // accepted address raises addressChanged. The chain moves on to set 0 either way.
    if (length == 4 && d[0] == 1) {
        const KrnBusAddress echo{fromWire(d[1]), fromWire(d[2]), d[3]};
        e.bus = echo;
        e.addressChanged = p.Writing && echo != p.lastAccepted();
    }
    e.next = nextOf(p, CmdKRNControlSetAddress, 0);
    return e;
}

KrnReplyEffect setAddressReply(const KrnProperties &p, uint8_t length, const DataBytes &d)
{
    KrnReplyEffect e;
    // Only sets 0 and 1 have an editor; a reply naming another ends the chain.
    if (d[0] > 1)
        return e;
    if (length == 4)
        e.setAddress = KrnSetAddress{d[0], joinDCCaddress(d[1], d[2]), d[3]};
    // Set 0 is followed by set 1, and set 1 by the method of set 0.
    e.next = d[0] == 1 ? nextOf(p, CmdKRNControlSetMethod, 0) : nextOf(p, CmdKRNControlSetAddress, d[0] + 1);
    return e;
}

KrnReplyEffect setMethodReply(const KrnProperties &p, const KrnChainView &view, uint8_t length, const DataBytes &d)
{
    KrnReplyEffect e;
    if (length == 8 && d[0] <= 1)
        e.setMethod = KrnSetMethod{d[0], d[1], d[2], d[3], joinTrackMap(d[4], d[5], d[6], d[7])};
    // After set 0's method comes set 1's. After set 1's, the suppress option is asked for only if
    // the version offers it; otherwise the chain ends here and writing is enabled.
    if (d[0] == 0)
        e.next = nextOf(p, CmdKRNControlSetMethod, 1);
    else if (view.suppressShown)
        e.next = nextOf(p, CmdKRNOptions, kOptionSuppress);
    else
        e.enableWrite = true;
    return e;
}

KrnReplyEffect optionReply(const KrnProperties &p, const KrnChainView &view, uint8_t length, const DataBytes &d)
{
    KrnReplyEffect e;
    if (length != 2)
        return e;
    if (d[0] == kOptionSuppress) {
        // The unit reports suppression as 0.
        e.suppress = d[1] == 0;
        if (view.rcnShown)
            e.next = nextOf(p, CmdKRNOptions, kOptionRcn213);
        else
            e.enableWrite = true;
        return e;
    }
    // Any value other than linear or non-linear is shown as off.
    e.rcn213 = (d[1] == kRcn213Linear || d[1] == kRcn213NonLinear) ? d[1] : kRcn213Off;
    e.enableWrite = true;
    return e;
}

} // namespace

bool krnRequestReadsSet(qint64 command)
{
    return command == CmdKRNControlSetAddress || command == CmdKRNControlSetMethod;
}

std::optional<KRNmessage> buildKRNRequest(qint64 command, qint64 length, qint64 argument, const KrnRequestValues &v)
{
    KRNmessage m;
    m.Command = uint8_t(command);
    m.Length = uint8_t(length);
    DataBytes &d = m.Data;
    switch (command) {
    case CmdKRNVersion:
        break;
    case CmdKRNPortSettings:
        if (argument == 0) {
            d = {0, 1, uint8_t(v.usbKRN ? 0 : 1)};
        } else {
            // The argument names the port; the unit has ports 0 and 1 only.
            d = {uint8_t(argument & 0x7F), baudCode(v.baud19k2, v.baud38k4), 1};
        }
        break;
    case CmdKRNBusAddress:
        // Addresses go through toWire and are then capped to 7 bits, as the unit's bytes are.
        d = {1, seven(toWire(v.bus.address)), seven(toWire(v.bus.extended)), seven(v.bus.enforce)};
        break;
    case CmdKRNProbeDCC:
        d = {uint8_t(argument & 0x7F)};
        break;
    case CmdKRNControlSetAddress: {
        if (!v.set || argument < 0 || argument > 1)
            return std::nullopt;
        const DccGroups dcc = splitDCCaddress(v.set->DCCaddress);
        d = {uint8_t(argument), dcc.low, dcc.high, seven(v.set->QBpin)};
        break;
    }
    case CmdKRNControlSetMethod: {
        if (!v.set || argument < 0 || argument > 1)
            return std::nullopt;
        const auto map = splitTrackMap(v.set->trackMap);
        d = {uint8_t(argument), seven(v.set->KRV), seven(v.set->controlMethod), seven(v.set->trackRelays),
             map[0], map[1], map[2], map[3]};
        break;
    }
    case CmdKRNOptions:
        if (argument == kOptionSuppress)
            d = {kOptionSuppress, suppressValue(v.suppress)};
        else if (argument == kOptionRcn213)
            d = {kOptionRcn213, rcn213Value(v.rcnLinear, v.rcnNonLinear)};
        else
            return std::nullopt;
        break;
    case CmdKRNFactoryReset:
        d = {kFactoryResetConfirm};
        break;
    default:
        return std::nullopt;
    }
    return m;
}

KrnReplyEffect krnReply(const KrnProperties &p, const KrnChainView &view, uint8_t command, uint8_t length,
                        const DataBytes &d)
{
    switch (command) {
    case CmdKRNVersion:
        return versionReply(p, length, d);
    case CmdKRNPortSettings:
        return portReply(p, length, d);
    case CmdKRNBusAddress:
        return busReply(p, length, d);
    case CmdKRNProbeDCC: {
        KrnReplyEffect e;
        // A probe reply ends the chain; it never sets next.
        if (length == 3)
            e.probe = KrnProbe{d[0], joinDCCaddress(d[1], d[2])};
        return e;
    }
    case CmdKRNControlSetAddress:
        return setAddressReply(p, length, d);
    case CmdKRNControlSetMethod:
        return setMethodReply(p, view, length, d);
    case CmdKRNOptions:
        return optionReply(p, view, length, d);
    case CmdKRNFactoryReset: {
        KrnReplyEffect e;
        if (length == 1 && d[0] == kFactoryResetConfirm) {
            e.factoryReset = true;
            // A confirmed reset goes on to read port 1 with length 1; applyKrnReply also clears
            // Writing.
            e.next = KrnNext{CmdKRNPortSettings, 1, 0};
        }
        return e;
    }
    default:
        return {};
    }
}

// Copies the echo into the QBRA fields, while applyKrnReply fills the QBRAw fields from the same
// effect.
void storeKrnEcho(KrnProperties &p, const KrnReplyEffect &e)
{
    if (!e.bus)
        return;
    p.QBRAaddress = e.bus->address;
    p.QBRAextended = e.bus->extended;
    p.QBRAenforce = e.bus->enforce;
}

void applyKrnReply(KrnProperties &p, const KrnReplyEffect &e)
{
    if (e.version)
        for (int i = 0; i < 3; ++i)
            p.Version[i] = e.version->number[i];
    if (e.bus) {
        p.QBRAwaddress = e.bus->address;
        p.QBRAwextended = e.bus->extended;
        p.QBRAwenforce = e.bus->enforce;
    }
    if (e.factoryReset)
        p.Writing = false;
}

KrnNext krnReadStart()
{
    // A read starts with the version, with length 0.
    return {CmdKRNVersion, 0, 0};
}

KrnNext krnWriteStart()
{
    return {CmdKRNPortSettings, writeLength(CmdKRNPortSettings), 0};
}

KrnNext krnProbeStart()
{
    // A probe is a single request with argument 1.
    return {CmdKRNProbeDCC, 1, 1};
}

KrnNext krnFactoryResetStart()
{
    return {CmdKRNFactoryReset, 1, 0};
}

QString krnNoConnectionText(const QString &language)
{
    return Texts::get(kTable, QStringLiteral("noConnection"), language);
}

QString krnNoResponseText(const QString &language)
{
    return Texts::get(kTable, QStringLiteral("noResponse"), language);
}

std::optional<QString> krnFactoryResetDoneText(const QString &language)
{
    return noticeText(QStringLiteral("factoryResetDone"), language);
}

std::optional<QString> krnAddressChangedText(const QString &language)
{
    return noticeText(QStringLiteral("addressChanged"), language);
}

KrnFactoryResetQuestion krnFactoryResetQuestion(const QString &language)
{
    // The question's text comes first, then the captions for continuing and cancelling.
    return {Texts::get(kTable, QStringLiteral("factoryResetQuestion"), language),
            Texts::get(kTable, QStringLiteral("factoryResetContinue"), language),
            Texts::get(kTable, QStringLiteral("factoryResetCancel"), language)};
}
