// Presses of the track-position setup's buttons, interleaved with replies, into
// a controller window. Only buttons start reading, writing and erasing the
// position table and the setup's phases; replies then carry them on. No order
// of presses and replies may crash the window or break its invariants, every
// request must be well-formed and the table must stay within one turn.
#include "controller/tracktable.h"
#include "fuzz_controller_common.h"

#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdint>

using fuzzwindow::check;
using fuzzwindow::CheckingPort;

namespace {

// Also: a request about one track names a track of the table.
class TablePort final : public CheckingPort
{
public:
    void SendKRVmessage(uint8_t to, uint8_t command, uint8_t length, const DataBytes &data) override
    {
        CheckingPort::SendKRVmessage(to, command, length, data);
        if (command == KRVCommand::cmdKRVReadPosition || command == KRVCommand::cmdKRVSavePosition)
            check(length >= 1 && data[0] >= 1 && data[0] <= KRxTrack::kRows);
    }
};

enum Press : uint8_t {
    SetupKRx,
    Restart,
    ExitSetup,
    Record,
    DeleteLast,
    OtherSide,
    WritePositions,
    ReadPositions,
    ErasePositions, // the caution dialog is answered yes
    Update,
    State,
    Green,
    Red,
    PairUp,
    PairDown,
    JogPress,
    JogRelease,
    PollTick, // the angle poll's timer
    SensorTest,
    kPresses
};

// The jog buttons that exist (0 and 4 stay empty).
constexpr std::array<int, 6> kJogButtons{1, 2, 3, 5, 6, 7};

void press(windowKRV &w, uint8_t which, uint8_t parameter)
{
    switch (which) {
    case SetupKRx: w.buttonKRxSetup->click(); break;
    case Restart: w.buttonKRxRestart->click(); break;
    case ExitSetup: w.buttonKRxCancelSetup->click(); break;
    case Record: w.buttonKRxSaveTrack->click(); break;
    case DeleteLast: w.buttonKRxDeleteLast->click(); break;
    case OtherSide: w.buttonKRxReverse->click(); break;
    case WritePositions: w.buttonKRxWriteAll->click(); break;
    case ReadPositions: w.ButtonKRxReadAll->click(); break;
    case ErasePositions: w.buttonKRxErase->click(); break;
    case Update: w.buttonKRxUpdate->click(); break;
    case State: w.buttonKRxState->click(); break;
    case Green: w.buttonKRxGreen->click(); break;
    case Red: w.buttonKRxRed->click(); break;
    case PairUp: w.updownKRxAfrit_Up(); break;
    case PairDown: w.updownKRxAfrit_Down(); break;
    case JogPress:
    case JogRelease: {
        buttonKRxRotateClass *jog = w.buttonKRxRotate[kJogButtons[parameter % kJogButtons.size()]];
        if (which == JogPress)
            w.buttonKRxRotate_MouseDown(jog, 0, 0);
        else
            w.buttonKRxRotate_MouseUp(jog, 0, 0);
        break;
    }
    case PollTick: w.timerTestSensors_Action(); break;
    case SensorTest: w.buttonTestSensors->click(); break;
    default: break;
    }
}

// The replies of the setup first; the others move the window's state under it.
constexpr std::array<uint8_t, 19> kReplies{
    KRVCommand::cmdKRVReadAngle,     KRVCommand::cmdKRVReadPosition,  KRVCommand::cmdKRVSavePosition,
    KRVCommand::cmdKRVErasePositions, KRVCommand::cmdKRVStart,        KRVCommand::cmdKRVDisconnect,
    KRVCommand::cmdKRVStatus,        KRVCommand::cmdKRVPolarity,      KRVCommand::cmdKRVStatusUpdate,
    KRVCommand::cmdKRVVersion,       KRVCommand::cmdKRVSensorType,    KRVCommand::cmdKRVSensorState,
    KRVCommand::cmdKRVSettingsBasic, KRVCommand::cmdKRVSettingsDelay, KRVCommand::cmdKRVSettingsV6,
    KRVCommand::cmdKRVParameter,     KRVCommand::cmdKRVCalibration,   KRVCommand::cmdKRVSetAddress,
    KRVCommand::cmdKRVFactoryReset,
};

void checkSetup(const KRxSetup &s)
{
    using namespace KRxTrack;
    check(s.KRxInstelFase >= KRxSetup::KRxFaseIdle && s.KRxInstelFase <= KRxSetup::KRxFaseEdit);
    check(s.KRxAngle >= 0 && s.KRxAngle < kTurn);
    check(s.KRxAfrit >= 0 && s.KRxAfrit <= kSideRows);
    for (int r = 0; r < kRows; ++r)
        check(s.AfrittenTabel[r][colAngle] >= 0 && s.AfrittenTabel[r][colAngle] < kTurn);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TablePort port;
    windowKRV &window = fuzzcontroller::startInput("fuzz_position_setup", port, data, size);

    // Then events: a byte below 0x80 presses (its value modulo the number of
    // presses; the quotient picks a jog button), one from 0x80 is a reply
    // (its low bits pick the command) followed by its length (modulo 12) and
    // as many data bytes as that length counts, up to eight.
    size_t at = 1;
    while (at < size) {
        const uint8_t op = data[at++];
        if (op < 0x80) {
            press(window, op % kPresses, op / kPresses);
        } else {
            const uint8_t command = kReplies[(op & 0x7f) % kReplies.size()];
            const uint8_t length = at < size ? data[at++] % 12 : 0;
            DataBytes bytes{};
            for (size_t i = 0; i < std::min<size_t>(length, bytes.size()) && at < size; ++i)
                bytes[i] = data[at++];
            window.ProcessInmessage(command, length, bytes);
        }
        fuzzcontroller::checkWindow(window);
        checkSetup(window.KRx);
    }
    fuzzcontroller::endInput(window);
    return 0;
}
