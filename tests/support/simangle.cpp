/*
 * Answers the angle-sensor requests of a simulated controller from plain fields: angle replies are
 * built from the current angle, jog and go-to requests change it, and the position table is
 * stored, read and erased. Multi-byte values travel as two 7-bit bytes, high first. handle works
 * on one request; attach hands the same handler to a SimController, which checks the address
 * before asking it and fills its own address into the replies.
 */
#include "simangle.h"

#include "controller/krvmessage.h"

namespace {

uint8_t high7(qint64 value)
{
    // The upper 7 bits of a 14-bit value: 300 gives 2 here and 44 from low7, since 2 * 128 + 44 =
    // 300; wire puts them back together.
    return static_cast<uint8_t>((value >> 7) & 0x7F);
}

uint8_t low7(qint64 value)
{
    return static_cast<uint8_t>(value & 0x7F);
}

qint64 wire(uint8_t high, uint8_t low)
{
    return high * 128 + low;
}

} // namespace

SimAngle::Message SimAngle::angleReply() const
{
    Message m;
    m.command = KRVCommand::cmdKRVReadAngle;
    m.length = static_cast<uint8_t>(angleLength);
    const qint64 values[3] = {angle, statusWord, magnitude};
    // One high/low pair per value, in the order angle, status, magnitude: length 2 sends the angle
    // only, 4 adds the status word and 6 adds the magnitude.
    for (int i = 0; i < angleLength / 2 && i < 3; ++i) {
        m.data[2 * i] = high7(values[i]);
        m.data[2 * i + 1] = low7(values[i]);
    }
    return m;
}

std::optional<QList<SimAngle::Message>> SimAngle::handle(const Message &request)
{
    using namespace KRVCommand;
    const DataBytes &d = request.data;
    switch (request.command) {
    case cmdKRVReadAngle:
        // While jogging, each angle request moves the angle by speed times jogUnits, forward for
        // direction 1 and back otherwise, wrapped into 0..16383. Adding 16384 before the second
        // modulo handles negative sums: angle 10, speed 1, backward gives -20, then 16364.
        if (jogSpeed > 0)
            angle = ((angle + (jogDirection == 1 ? 1 : -1) * jogSpeed * jogUnits) % 16384 + 16384) % 16384;
        return QList<Message>{angleReply()};
    case cmdKRVRotate:
        jogSpeed = d[0];
        jogDirection = d[1];
        return QList<Message>{SimController::reply(cmdKRVRotate)};
    case cmdKRVGoToAngle:
        goToAngle = wire(d[0], d[1]);
        goToDirection = d[2];
        if (goToArrives)
            angle = *goToAngle;
        return QList<Message>{SimController::reply(cmdKRVGoToAngle)};
    case cmdKRVSavePosition:
        // Slots are numbered 1..48 on the wire and 0..47 in the array; an out-of-range slot is not
        // stored but still gets its number echoed.
        if (d[0] >= 1 && d[0] <= 48)
            positions[d[0] - 1] = {wire(d[1], d[2]), d[3]};
        return QList<Message>{SimController::reply(cmdKRVSavePosition, {d[0]})};
    case cmdKRVReadPosition: {
        // An unknown slot gets a bare reply with no data.
        if (d[0] < 1 || d[0] > 48)
            return QList<Message>{SimController::reply(cmdKRVReadPosition)};
        const Position &p = positions[d[0] - 1];
        return QList<Message>{SimController::reply(
            cmdKRVReadPosition, {d[0], high7(p.angle), low7(p.angle), static_cast<uint8_t>(p.flag)})};
    }
    case cmdKRVErasePositions:
        // Only the confirmation byte clears the table and counts an erasure; whatever byte came is
        // echoed.
        if (d[0] == KRVEraseConfirmation) {
            positions = {};
            ++erasures;
        }
        return QList<Message>{SimController::reply(cmdKRVErasePositions, {d[0]})};
    default:
        return std::nullopt;
    }
}

std::optional<QList<SimAngle::Message>> SimAngle::handle(uint8_t command, uint8_t length, const DataBytes &data)
{
    // The request address is left 0; handle does not look at it.
    Message request;
    request.command = command;
    request.length = length;
    request.data = data;
    return handle(request);
}

void SimAngle::attach(SimController &sim)
{
    sim.addResponder([this](const Message &request) { return handle(request); });
}
