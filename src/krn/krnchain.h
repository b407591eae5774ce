#pragma once

#include "krn/krncodec.h"
#include "link/messages.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The KRN window's request record (the KRN is device address 0).
using KRNmessage = DeviceMessage;

// The unit's bus address settings as shown: address 1..16, extended 1..96,
// enforce flag 0 or 1.
struct KrnBusAddress
{
    uint8_t address = 1;
    uint8_t extended = 1;
    uint8_t enforce = 0;
    friend bool operator==(const KrnBusAddress &, const KrnBusAddress &) = default;
};

// One control set as its editor gives it through its Get operations.
struct KrnSetValues
{
    uint16_t DCCaddress = 1;
    uint8_t QBpin = 0; // wire form, 0..127
    uint8_t KRV = 0;
    uint8_t controlMethod = 0;
    uint8_t trackRelays = 0;
    uint32_t trackMap = 0;
};

// What a request may carry, read from the window when it is built. `set` is
// the editor of the control set that the argument names, when there is one.
struct KrnRequestValues
{
    KrnBusAddress bus;
    bool usbKRN = true;
    bool baud19k2 = true;
    bool baud38k4 = false;
    bool suppress = false;
    bool rcnLinear = false;
    bool rcnNonLinear = false;
    std::optional<KrnSetValues> set;
};

// The request of one command code with the given length and argument, or
// nothing for a code the unit does not know and for a control set without an
// editor. Every data byte is below 0x80.
std::optional<KRNmessage> buildKRNRequest(qint64 command, qint64 length, qint64 argument, const KrnRequestValues &values);

// True for the control-set commands, whose argument names the editor to read.
bool krnRequestReadsSet(qint64 command);

// The properties of the KRN window that the replies read and write, by the
// window's own names.
struct KrnProperties
{
    uint8_t QBRAaddress = 1;
    uint8_t QBRAextended = 1;
    uint8_t QBRAenforce = 0;
    // The last accepted bus-address reply.
    uint8_t QBRAwaddress = 1;
    uint8_t QBRAwextended = 1;
    uint8_t QBRAwenforce = 0;
    bool Writing = false;
    std::array<qint64, 4> Version{};

    KrnBusAddress bus() const { return {QBRAaddress, QBRAextended, QBRAenforce}; }
    KrnBusAddress lastAccepted() const { return {QBRAwaddress, QBRAwextended, QBRAwenforce}; }
};

// What the window shows when a reply comes, beside its properties.
struct KrnChainView
{
    bool suppressShown = false; // checkSSU visible
    bool rcnShown = false;      // the RCN-213 boxes visible
};

// The next request of a chain: SendKRN's three arguments.
struct KrnNext
{
    uint8_t command = 0;
    uint8_t length = 0;
    qint64 argument = 0;
    friend bool operator==(const KrnNext &, const KrnNext &) = default;
};

struct KrnVersion
{
    std::array<qint64, 3> number{};
    QString text;
    bool suppressShown = false;
    bool rcnShown = false;
    friend bool operator==(const KrnVersion &, const KrnVersion &) = default;
};

struct KrnSetAddress
{
    int set = 0;
    uint16_t DCCaddress = 0;
    uint8_t QBpin = 0; // wire form
    friend bool operator==(const KrnSetAddress &, const KrnSetAddress &) = default;
};

struct KrnSetMethod
{
    int set = 0;
    uint8_t KRV = 0;
    uint8_t controlMethod = 0;
    uint8_t trackRelays = 0;
    uint32_t trackMap = 0;
    friend bool operator==(const KrnSetMethod &, const KrnSetMethod &) = default;
};

struct KrnProbe
{
    uint8_t kind = 0;
    uint16_t DCCaddress = 0;
    friend bool operator==(const KrnProbe &, const KrnProbe &) = default;
};

// What one reply asks of the window, in the order the window applies it:
// store and show, give the editors their values, show the notices, then send
// the next request.
struct KrnReplyEffect
{
    std::optional<KrnVersion> version;
    std::optional<uint8_t> usbProtocol;  // select radioUSBprotocol(i)
    std::optional<uint8_t> baudCode;     // select radioRS485baud(i); 0 clears both
    std::optional<KrnBusAddress> bus;    // shown, stored, then the last accepted
    bool addressChanged = false;         // the address-change notice
    std::optional<KrnProbe> probe;       // to the editor of the selected tab
    std::optional<KrnSetAddress> setAddress;
    std::optional<KrnSetMethod> setMethod;
    std::optional<bool> suppress;        // checkSSU checked
    std::optional<uint8_t> rcn213;       // 0 none, 4 linear, 5 non-linear
    bool factoryReset = false;           // the notice; Writing becomes false
    bool enableWrite = false;
    std::optional<KrnNext> next;
    friend bool operator==(const KrnReplyEffect &, const KrnReplyEffect &) = default;
};

// One reply of the unit: what to store, show and send next.
KrnReplyEffect krnReply(const KrnProperties &properties, const KrnChainView &view, uint8_t command,
                        uint8_t length, const DataBytes &data);

// Stores the echo of an accepted bus-address reply in QBRAaddress,
// QBRAextended and QBRAenforce. The window does so before the address notice,
// so a reply handled while the notice is open already sees the echo.
void storeKrnEcho(KrnProperties &properties, const KrnReplyEffect &effect);
// Stores the rest of an effect, after its notices: the copies of an accepted
// bus-address reply, the version and the end of writing.
void applyKrnReply(KrnProperties &properties, const KrnReplyEffect &effect);

// The first requests of the four buttons.
KrnNext krnReadStart();
KrnNext krnWriteStart();
KrnNext krnProbeStart();
KrnNext krnFactoryResetStart();

// Texts chosen when they are shown. The notices exist for "EN", "NL" and
// "DE" only; another code shows none.
QString krnNoConnectionText(const QString &language);
QString krnNoResponseText(const QString &language);
std::optional<QString> krnFactoryResetDoneText(const QString &language);
std::optional<QString> krnAddressChangedText(const QString &language);
struct KrnFactoryResetQuestion
{
    QString message, action, cancel;
};
KrnFactoryResetQuestion krnFactoryResetQuestion(const QString &language);
