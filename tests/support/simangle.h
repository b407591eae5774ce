#pragma once

#include "simcontroller.h"

#include <array>
#include <optional>

// The angle-sensor side of a simulated controller: it reports the angle the
// test sets (30), turns the bridge to an angle at once (36) or by a jog step
// at every angle request while a jog button is held (32), keeps a position
// table that it stores (38) and returns (31), and erases it, echoing the
// confirmation byte (98). Other requests are left to whoever else answers.
//
// Use it through SimController::addResponder (attach) or straight from a
// RecordingPort's onSend hook (handle).
class SimAngle
{
public:
    using Message = SimController::Message;

    struct Position
    {
        qint64 angle = 0;
        qint64 flag = 0;
        friend bool operator==(const Position &, const Position &) = default;
    };

    qint64 angle = 0;           // 0..16383
    int angleLength = 2;        // reply 30 length: 2, 4 or 6
    qint64 statusWord = 0;      // lengths 4 and 6
    qint64 magnitude = 0;       // length 6
    bool goToArrives = true;    // a go-to-angle puts the bridge on its target at once
    qint64 jogUnits = 30;       // units per angle request and speed step while jogging
    std::array<Position, 48> positions{};
    int erasures = 0;

    // The last jog and go-to requests, as the controller took them.
    qint64 jogSpeed = 0;
    qint64 jogDirection = 0;
    std::optional<qint64> goToAngle;
    qint64 goToDirection = 0;

    // The replies to one request of the commands above; nothing for another command.
    std::optional<QList<Message>> handle(const Message &request);
    std::optional<QList<Message>> handle(uint8_t command, uint8_t length, const DataBytes &data);
    void attach(SimController &sim);

    // A reply 30 for the angle as it stands, in `angleLength` bytes.
    Message angleReply() const;
};
