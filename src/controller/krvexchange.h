#pragma once

#include "controller/krvmessage.h"
#include "controller/krvsettings.h"

#include <QString>
#include <optional>

// The settings exchange as plain rules: a chain of requests in which each
// reply stores what it carries and asks for the next part. The window holds
// the state below and applies what comes back.
struct KRVExchangeState
{
    qint64 step = KRVExchange::ExchangeIdle; // ExchangeParam
    qint64 major = 0, minor = 0, build = 0;  // firmware version
    bool angleSensor = false;                // changes the layout of 54
    KRVSettings values;
};

// What the window does after a starter or a reply, in this order: store the
// values (and T504), show the notice, send the request.
struct KRVExchangeResult
{
    bool accepted = false; // false: dropped; nothing below applies
    KRVSettings values;
    qint64 step = KRVExchange::ExchangeIdle;
    std::optional<qint64> T504;        // a calibration value came
    QString notice;                    // text key of the box to show; empty: none
    std::optional<KRVMessage> request; // the next request of the chain
    bool chainEnded = false;           // the last reply came: show every value again
};

// The settings request of `code` in `step`: the read form in a read step, the
// values in its write step, nothing in any other step.
std::optional<KRVMessage> KRVSettingsRequest(qint64 code, qint64 step, bool angleSensor, const KRVSettings &values);

// One reply of code 51, 52, 54, 59, 61 or 99. A reply out of step, of the
// wrong length or with the wrong parameter number is dropped: the chain stops
// where it is.
KRVExchangeResult KRVExchangeReply(const KRVExchangeState &state, uint8_t command, uint8_t length,
                                   const DataBytes &data);

// Starters. Reading (also after every connection) and writing choose their
// chain by the firmware; the factory reset exists on firmware 6 only (nothing
// to send otherwise); neither it nor the calibration changes the step.
KRVExchangeResult KRVExchangeStartRead(const KRVExchangeState &state);
KRVExchangeResult KRVExchangeStartWrite(const KRVExchangeState &state);
KRVExchangeResult KRVExchangeStartFactoryReset(const KRVExchangeState &state);
KRVExchangeResult KRVExchangeStartCalibrate(const KRVExchangeState &state);

// Text keys of the two notices.
inline constexpr const char *KRVNoticeCalibrationReady = "notice.calibrationReady";
inline constexpr const char *KRVNoticeFactoryReset = "notice.factoryReset";
// A notice in a language; nothing for a code other than "EN", "NL" or "DE".
std::optional<QString> KRVExchangeNoticeText(const QString &key, const QString &language);

// The three caution dialogs: the manual firmware-6 settings, the
// calibration and the factory reset.
enum class KRVCaution { Manual, Calibrate, FactoryReset };
struct KRVCautionTexts
{
    QString message, explanation, action, cancel;
};
KRVCautionTexts KRVCautionTextsFor(KRVCaution caution, const QString &language);
