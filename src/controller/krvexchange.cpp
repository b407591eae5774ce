/*
 * Runs the settings exchange as a chain of requests. A starter picks the first step and request
 * from the firmware version. KRVExchangeReply then checks each reply against the current step,
 * stores the values it carries through the shared setting rows, and builds the next request. A
 * read step sends the bare code, or code 59 with its parameter number, and its write step, ten
 * higher, sends the same code filled from the stored values. The exchange functions keep no state,
 * so the window must apply each result's step and values before it passes in the next reply.
 */
#include "controller/krvexchange.h"

#include "controller/krvreplies.h"
#include "ui/appsettings.h"
#include "ui/texts.h"

namespace {

using namespace KRVExchange;

const QString kTable = QStringLiteral("krv");

// Ten: each write step is its read step plus this, e.g. 4 (the firmware-6 read) and 14 (its
// write).
constexpr qint64 kWriteOffset = ExchangeWriteBasic - ExchangeReadBasic;

// A step matches its read step or its write step, so a reply moves the chain the same way whether
// values were being read or written.
bool inStep(qint64 step, qint64 readStep)
{
    return step == readStep || step == readStep + kWriteOffset;
}

// A source fits when its code matches and its sensor case holds: angle-sensor sources only with
// the angle sensor, other-sensor sources only without it, Any in both cases.
bool sourceFits(const KRVSettingSource &source, uint8_t command, bool angleSensor)
{
    if (source.command != command)
        return false;
    switch (source.when) {
    case KRVSensorCase::AngleSensor:
        return angleSensor;
    case KRVSensorCase::OtherSensor:
        return !angleSensor;
    case KRVSensorCase::Any:
        break;
    }
    return true;
}

// Stores every value that a settings message of `command` carries, each
// pulled into its range first, so what is stored is what the window shows and
// what a later write sends.
KRVSettings store(KRVSettings values, uint8_t command, const DataBytes &data, bool angleSensor)
{
    for (const KRVSettingRow &row : KRVSettingRows()) {
        for (const KRVSettingSource &source : row.sources) {
            // A source with a parameter number takes only a code-59 reply whose first byte echoes
            // that number, so auto polarity and relay hold, which both sit in byte 1, never
            // overwrite each other.
            if (!sourceFits(source, command, angleSensor) || (source.parameter != 0 && data[0] != source.parameter))
                continue;
            // Wide values span two 7-bit bytes, high byte first: bytes 2 and 0 give 2*128+0 = 256,
            // which the clamp then pulls down to the motor factor's maximum of 255.
            const qint64 value = source.wide ? qint64(data[source.byte]) * 128 + data[source.byte + 1]
                                             : qint64(data[source.byte]);
            values.*row.field = KRVClampSetting(row, value);
        }
    }
    return values;
}

KRVMessage record(uint8_t command)
{
    KRVMessage m;
    m.Command = command;
    return m;
}

// The write form: every value that the message carries, in its bytes. Values
// are pulled into range once more, so no byte can reach 0x80.
KRVMessage writeForm(uint8_t command, uint8_t parameter, bool angleSensor, const KRVSettings &values)
{
    KRVMessage m = record(command);
    // Code 59 carries its parameter number in byte 0, and the value follows it in byte 1.
    if (parameter != 0) {
        m.Data[0] = parameter;
        m.Length = 1;
    }
    for (const KRVSettingRow &row : KRVSettingRows()) {
        for (const KRVSettingSource &source : row.sources) {
            if (!sourceFits(source, command, angleSensor) || source.parameter != parameter)
                continue;
            const qint64 value = KRVClampSetting(row, values.*row.field);
            if (source.wide) {
                // For example, 200 goes out as 1 and 72 (1*128 + 72).
                m.Data[source.byte] = static_cast<uint8_t>(value / 128);
                m.Data[source.byte + 1] = static_cast<uint8_t>(value % 128);
            } else {
                m.Data[source.byte] = static_cast<uint8_t>(value);
            }
            // Length becomes the end of the furthest byte written. Each write form therefore has
            // the length its reply is accepted with: 8 for codes 51 and 54 (byte 7 is the last), 5
            // for 52 and 2 for 59.
            m.Length = std::max<uint8_t>(m.Length, static_cast<uint8_t>(source.byte + (source.wide ? 2 : 1)));
        }
    }
    return m;
}

// The request of each read step; its write step sends the same code with values.
struct StepRequest
{
    qint64 readStep;
    uint8_t code;
    uint8_t parameter;
};
// Only these five codes have read steps; code 59 appears twice, and the parameter number and the
// step tell the two entries apart.
constexpr StepRequest kStepRequests[] = {
    {ExchangeReadBasic, KRVCommand::cmdKRVSettingsBasic, 0},
    {ExchangeReadDelay, KRVCommand::cmdKRVSettingsDelay, 0},
    {ExchangeReadV6, KRVCommand::cmdKRVSettingsV6, 0},
    {ExchangeReadAutoPolarity, KRVCommand::cmdKRVParameter, 5},
    {ExchangeReadRelayHold, KRVCommand::cmdKRVParameter, 25},
};

} // namespace

std::optional<KRVMessage> KRVSettingsRequest(qint64 code, qint64 step, bool angleSensor, const KRVSettings &values)
{
    // The first entry whose code matches and whose read or write step is current decides; for code
    // 59, only one of the two entries can match a given step.
    for (const StepRequest &r : kStepRequests) {
        if (r.code != code || !inStep(step, r.readStep))
            continue;
        if (step == r.readStep) {
            KRVMessage m = record(r.code);
            if (r.parameter != 0) {
                m.Data[0] = r.parameter;
                m.Length = 1;
            }
            return m;
        }
        return writeForm(r.code, r.parameter, angleSensor, values);
    }
    return std::nullopt;
}

KRVExchangeResult KRVExchangeReply(const KRVExchangeState &state, uint8_t command, uint8_t length,
                                   const DataBytes &data)
{
    using namespace KRVCommand;
    KRVExchangeResult r;
    r.values = state.values;
    r.step = state.step;
    // A reply of a rejected code or length leaves the step and values as they were, with accepted
    // still false.
    if (!KRVReplyAccepted(command, length))
        return r;

    const qint64 step = state.step;
    // Takes the reply: stores what it carries and asks for the next part.
    auto next = [&](qint64 nextStep, uint8_t code) {
        r.accepted = true;
        r.values = store(state.values, command, data, state.angleSensor);
        r.step = nextStep;
        // Code 61 has no entry in kStepRequests, so its bare request is built here;
        // KRVSettingsRequest would return nothing for it.
        r.request = code == cmdKRVCalibration ? std::optional(record(code))
                                              : KRVSettingsRequest(code, nextStep, state.angleSensor, r.values);
    };

    switch (command) {
    case cmdKRVSettingsBasic:
        if (inStep(step, ExchangeReadBasic))
            next(step + 1, cmdKRVSettingsDelay);
        break;
    case cmdKRVSettingsDelay:
        if (inStep(step, ExchangeReadDelay)) {
            // Code 0 matches no step request, so the chain stops here with no further request and
            // the step back at idle.
            next(ExchangeIdle, 0);
            r.chainEnded = true;
        }
        break;
    case cmdKRVSettingsV6:
        if (inStep(step, ExchangeReadV6)) {
            // In step 4 or 14, newer firmware goes on to auto polarity (5 or 15). Older firmware
            // skips both code-59 steps and goes two back, to the delay step 2 or 12.
            if (KRVHasRelayHoldSettings(state.minor, state.build))
                next(step + 1, cmdKRVParameter);
            else
                next(step - 2, cmdKRVSettingsDelay);
        }
        break;
    // Step 5 or 15 asks next for relay hold (6 or 16), and step 6 or 16 goes four back to the
    // delay step. A reply whose first byte names the other parameter is dropped.
    case cmdKRVParameter:
        // Relay hold first: it leaves the step at 2 or 12, so one reply never
        // passes both.
        if (inStep(step, ExchangeReadRelayHold) && data[0] == 25)
            next(step - 4, cmdKRVSettingsDelay);
        else if (inStep(step, ExchangeReadAutoPolarity) && data[0] == 5)
            next(step + 1, cmdKRVParameter);
        break;
    case cmdKRVCalibration:
        // Taken in any step. Outside the firmware-6 read it answers a
        // calibration, which also changed the acceleration delay that only
        // 54 brings back: read on from there either way.
        next(ExchangeReadV6, cmdKRVSettingsV6);
        // T504 is the wide value in bytes 2 and 3, high byte first: 3 and 10 give 394.
        r.T504 = qint64(data[2]) * 128 + data[3];
        // In step 4, the reply is the one the firmware-6 read itself asked for, so no box is
        // shown.
        if (step != ExchangeReadV6)
            r.notice = QString::fromLatin1(KRVNoticeCalibrationReady);
        break;
    case cmdKRVFactoryReset:
        // Without the confirmation echo, the reset is not believed and nothing changes.
        if (data[0] == KRVFactoryResetConfirmation) {
            // After a reset, the chain rereads from the calibration value and then code 54.
            next(ExchangeReadV6, cmdKRVCalibration);
            r.notice = QString::fromLatin1(KRVNoticeFactoryReset);
        }
        break;
    default:
        break;
    }
    return r;
}

KRVExchangeResult KRVExchangeStartRead(const KRVExchangeState &state)
{
    KRVExchangeResult r;
    r.accepted = true;
    r.values = state.values;
    // Firmware 6 starts with code 61, whose reply leads into step 4; any other major version
    // starts at step 1 with code 51.
    if (state.major == 6) {
        r.step = ExchangeReadV6;
        r.request = record(KRVCommand::cmdKRVCalibration);
    } else {
        r.step = ExchangeReadBasic;
        r.request = KRVSettingsRequest(KRVCommand::cmdKRVSettingsBasic, r.step, state.angleSensor, r.values);
    }
    return r;
}

KRVExchangeResult KRVExchangeStartWrite(const KRVExchangeState &state)
{
    KRVExchangeResult r;
    r.accepted = true;
    r.values = state.values;
    // On firmware 6, writing starts with code 54 in step 14, otherwise with code 51 in step 11;
    // the replies then carry the chain through the remaining write steps.
    r.step = state.major == 6 ? ExchangeWriteV6 : ExchangeWriteBasic;
    const uint8_t code = state.major == 6 ? KRVCommand::cmdKRVSettingsV6 : KRVCommand::cmdKRVSettingsBasic;
    r.request = KRVSettingsRequest(code, r.step, state.angleSensor, r.values);
    return r;
}

KRVExchangeResult KRVExchangeStartFactoryReset(const KRVExchangeState &state)
{
    KRVExchangeResult r;
    r.values = state.values;
    r.step = state.step;
    // On other firmware, the result stays unaccepted and carries no request.
    if (state.major != 6)
        return r;
    r.accepted = true;
    KRVMessage m = record(KRVCommand::cmdKRVFactoryReset);
    m.Length = 1;
    m.Data[0] = KRVFactoryResetConfirmation;
    r.request = m;
    return r;
}

KRVExchangeResult KRVExchangeStartCalibrate(const KRVExchangeState &state)
{
    KRVExchangeResult r;
    r.accepted = true;
    r.values = state.values;
    // The step is left as it was; the code-61 reply that follows moves the chain to step 4
    // whatever the step is.
    r.step = state.step;
    r.request = record(KRVCommand::cmdKRVCalibrate);
    return r;
}

std::optional<QString> KRVExchangeNoticeText(const QString &key, const QString &language)
{
    // An unknown language code gives nothing instead of a lookup.
    if (!isKnownLanguage(language))
        return std::nullopt;
    return Texts::get(kTable, key, language);
}

KRVCautionTexts KRVCautionTextsFor(KRVCaution caution, const QString &language)
{
    QString prefix;
    switch (caution) {
    case KRVCaution::Manual:
        prefix = QStringLiteral("caution.manual.");
        break;
    case KRVCaution::Calibrate:
        prefix = QStringLiteral("caution.calibrate.");
        break;
    case KRVCaution::FactoryReset:
        prefix = QStringLiteral("caution.factoryReset.");
        break;
    }
    // Each text is looked up under the prefix plus its part, e.g. caution.calibrate.action.
    auto text = [&](const char *part) { return Texts::get(kTable, prefix + QLatin1String(part), language); };
    return {text("message"), text("explanation"), text("action"), text("cancel")};
}
