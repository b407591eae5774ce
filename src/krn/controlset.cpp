/*
 * Holds one control set's values and keeps the editor's rules on them without any widget. Setting
 * a track map under method 1 trims it to the first 15 tracks. An extended DCC address forces
 * method 6, and a short one turns 6 into 5. Whenever the method or KRV changes, a KRV of 0 clears
 * the method. Typed and stepped numbers go through KrnCodec's fieldValue and stepValue with each
 * field's limits. The captions come from the "controlset" text table.
 */
#include "krn/controlset.h"

#include "krn/krncodec.h"
#include "ui/texts.h"

using namespace KrnCodec;

// Example: method 1 with map 0xFFFF keeps bits 0 to 14 and drops bit 15. Bits at kTracks and above
// are always dropped.
void ControlSet::SetTrackMap(uint32_t map)
{
    // Method 1 keeps the lowest tracks of the map that it can address.
    const int limit = controlMethod == 1 ? kTilmoraTrackLimit : kTracks;
    int checked = 0;
    trackMap = 0;
    for (int k = 0; k < kTracks; ++k) {
        if (((map >> k) & 1u) && checked < limit) {
            trackMap |= 1u << k;
            ++checked;
        }
    }
}

void ControlSet::SetDCCaddress(uint8_t kind, uint16_t address)
{
    // The method is chosen before the address is stored. methodSelected applies the zero-address
    // rule, so with KRV 0 even an extended address leaves the method at 0. kKindNone leaves the
    // method as it is.
    if (kind == kKindExtended)
        methodSelected(kMethodAspect);
    else if (kind == kKindShort && controlMethod == kMethodAspect)
        methodSelected(kMethodPosition);
    DCCaddress = address;
}

void ControlSet::SetKRV(uint8_t address)
{
    KRV = address;
    zeroAddressRule();
}

void ControlSet::SetControlMethod(uint8_t method)
{
    methodSelected(method >= 1 && method <= 6 ? method : 0);
}

void ControlSet::methodSelected(uint8_t method)
{
    controlMethod = method;
    zeroAddressRule();
}

void ControlSet::relaysUp()
{
    // 0 goes to 8, and so on up to 40 going to 48; at 41 or more nothing changes.
    if (trackRelays < 41)
        trackRelays = uint8_t(trackRelays + 8);
}

void ControlSet::relaysDown()
{
    // 48 goes to 40; values 0 to 7 stay.
    if (trackRelays > 7)
        trackRelays = uint8_t(trackRelays - 8);
}

void ControlSet::KRVup()
{
    KRV = uint8_t(stepValue(KRV, true, 0, kMaxKRV));
}

void ControlSet::KRVdown()
{
    KRV = uint8_t(stepValue(KRV, false, 0, kMaxKRV));
    // Stepping down can land on 0, which clears the method.
    zeroAddressRule();
}

void ControlSet::commitDCCaddress(QStringView text)
{
    DCCaddress = uint16_t(fieldValue(text, 0, kMaxDCCaddress));
}

void ControlSet::commitQBpin(QStringView text)
{
    QBpin = uint8_t(fieldValue(text, 1, kMaxQBpin));
}

void ControlSet::stepDCCaddress(QStringView text, bool up)
{
    // The committed text is the starting point, so the step applies to what the field showed.
    commitDCCaddress(text);
    DCCaddress = uint16_t(stepValue(DCCaddress, up, 0, kMaxDCCaddress));
}

void ControlSet::stepQBpin(QStringView text, bool up)
{
    commitQBpin(text);
    QBpin = uint8_t(stepValue(QBpin, up, 1, kMaxQBpin));
}

void ControlSet::setTrack(int k, bool checked)
{
    // Out-of-range indexes are ignored, which also keeps the shift below the width of trackMap.
    if (k < 0 || k >= kTracks)
        return;
    if (checked)
        trackMap |= 1u << k;
    else
        trackMap &= ~(1u << k);
}

void ControlSet::zeroAddressRule()
{
    // Without a controller there is nothing to control.
    if (KRV == 0)
        controlMethod = 0;
}

ControlSetCaptions controlSetCaptions(const QString &language, bool extendedDCC)
{
    const QString table = QStringLiteral("controlset");
    auto text = [&](const char *key) { return Texts::get(table, QString::fromLatin1(key), language); };
    // Example: with extendedDCC true, the label becomes "Extended DCC " followed by the translated
    // labelDCCaddress text.
    const QString prefix = extendedDCC ? QStringLiteral("Extended DCC ") : QStringLiteral("DCC ");
    return {text("labelTrackTable"), text("radioCM2"), text("radioCM3"), text("radioCM4"), text("radioCM5"),
            prefix + text("labelDCCaddress"), text("labelSpoorRelais"), text("buttonAll"), text("buttonNone")};
}

QString controlSetTrackCaption(int k)
{
    // k = 0 gives "1/25" and k = 23 gives "24/48".
    return QStringLiteral("%1/%2").arg(k + 1).arg(k + 25);
}
