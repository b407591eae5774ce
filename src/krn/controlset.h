#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// One KRN control set as its editor holds it, with the editor's rules and no
// widget. The editor shows these values; its Get and Set operations and its
// handlers are forwards to the members of the same names.
class ControlSet
{
public:
    // Kinds of a DCC address given to SetDCCaddress.
    static constexpr uint8_t kKindNone = 0;
    static constexpr uint8_t kKindShort = 1;
    static constexpr uint8_t kKindExtended = 2;
    // The method that goes with an extended DCC address.
    static constexpr uint8_t kMethodAspect = 6;
    static constexpr uint8_t kMethodPosition = 5;
    // Method 1 addresses at most this many tracks.
    static constexpr int kTilmoraTrackLimit = 15;

    uint8_t KRV = 0;           // textKRV, 0 none
    uint8_t controlMethod = 0; // the selected radioCM, 0 none
    uint16_t DCCaddress = 1;
    uint8_t QBpin = 1;         // as shown, 1..128
    uint8_t trackRelays = 0;   // textSpoorRelais
    uint32_t trackMap = 0;     // bit k: checkTrack(k)

    uint32_t GetTrackMap() const { return trackMap; }
    uint8_t GetTrackRelays() const { return trackRelays; }
    uint16_t GetDCCaddress() const { return DCCaddress; }
    uint8_t GetKRV() const { return KRV; }
    uint8_t GetControlMethod() const { return controlMethod; }
    uint8_t GetQBpin() const { return uint8_t(QBpin - 1); }

    void SetTrackMap(uint32_t map);
    void SetTrackRelays(uint8_t relays) { trackRelays = relays; }
    void SetDCCaddress(uint8_t kind, uint16_t address);
    void SetKRV(uint8_t address);
    void SetControlMethod(uint8_t method);
    void SetQBpin(uint8_t wirePin) { QBpin = uint8_t(wirePin + 1); }

    // The user's controls.
    void relaysUp();
    void relaysDown();
    void KRVup();
    void KRVdown();
    // A radio was selected (by a click or in code): the zero-address rule.
    void methodSelected(uint8_t method);
    // Commits typed text: number-field rule.
    void commitDCCaddress(QStringView text);
    void commitQBpin(QStringView text);
    // Arrows: the typed text first, then one step within the limits.
    void stepDCCaddress(QStringView text, bool up);
    void stepQBpin(QStringView text, bool up);
    void setTrack(int k, bool checked);
    void allTracks() { trackMap = 0xFFFFFF; }
    void noTracks() { trackMap = 0; }

    bool track(int k) const { return (trackMap >> k) & 1u; }
    // The DCC address label's prefix follows method 6.
    bool extendedLabel() const { return controlMethod == kMethodAspect; }

private:
    void zeroAddressRule();
};

// The editor's captions in one language ("NL", "DE"; any other code English).
struct ControlSetCaptions
{
    QString labelTrackTable, radioCM2, radioCM3, radioCM4, radioCM5;
    QString labelDCCaddress, labelSpoorRelais, buttonAll, buttonNone;
};
ControlSetCaptions controlSetCaptions(const QString &language, bool extendedDCC);

// "1/25" .. "24/48": track k + 1 and its opposite.
QString controlSetTrackCaption(int k);
