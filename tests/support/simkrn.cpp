/*
 * Simulated KRN: handle answers device address 0 from its Image, writing fields when a request
 * carries enough bytes and replying with the stored values, and feed wraps it at byte level in
 * direct frames. A confirmed command 99 restores the image given at construction.
 */
#include "simkrn.h"

namespace {

// The unit's own confirmation byte; the program must send the same.
constexpr uint8_t kConfirm = 0x5A;

} // namespace

SimKrn::Image SimKrn::factory(uint8_t major, uint8_t minor, uint8_t build)
{
    Image image;
    image.version = {major, minor, build};
    return image;
}

// With major 1 and minor 0 this needs a build above 4: 1.0.4 lacks it, 1.0.5 has it, and a higher
// major or minor has it too.
bool SimKrn::hasSuppress() const
{
    const auto &v = image.version;
    return v[0] > 1 || v[1] > 0 || v[2] > 4;
}

// The same rule with 1.0.7 as the last version without it; the default 1.0.8 has both options.
bool SimKrn::hasRcn213() const
{
    const auto &v = image.version;
    return v[0] > 1 || v[1] > 0 || v[2] > 7;
}

QList<SimKrn::Message> SimKrn::handle(const Message &request)
{
    requests.append(request);
    // Requests are recorded even when silent or meant for another address.
    if (silent || request.address != 0)
        return {};
    const DataBytes &d = request.data;
    const uint8_t n = request.length;
    switch (request.command) {
    case 20:
        return {SimController::reply(20, {image.version[0], image.version[1], image.version[2]})};
    case 70:
        // Sub-code 0 is the USB mode, written from byte 2 when 3 bytes come; sub-code 1 is the
        // baud rate, written from byte 1. Any other sub-code goes unanswered.
        if (n < 1)
            return {};
        if (d[0] == 0) {
            if (n >= 3)
                image.usb = d[2];
            return {SimController::reply(70, {0, 1, image.usb})};
        }
        if (d[0] == 1) {
            if (n >= 3)
                image.baud = d[1];
            return {SimController::reply(70, {1, image.baud, 1})};
        }
        return {};
    case 71:
        // Only sub-code 1 is answered; with all four bytes it writes bus, extended and enforce.
        if (n < 1 || d[0] != 1)
            return {};
        if (n >= 4) {
            image.bus = d[1];
            image.extended = d[2];
            image.enforce = d[3];
        }
        return {SimController::reply(71, {1, image.bus, image.extended, image.enforce})};
    case 72:
        // The probe address goes low 7 bits first: 300 gives 44, then 2.
        return {SimController::reply(72, {image.probeKind, uint8_t(image.probeAddress & 0x7F), uint8_t(image.probeAddress >> 7)})};
    case 73: {
        // The sub-code selects control set 0 or 1; the DCC address comes low byte first, so 44, 2
        // is 300.
        if (n < 1 || d[0] > 1)
            return {};
        ControlSetImage &set = image.sets[d[0]];
        if (n >= 4) {
            set.dcc = uint16_t(d[2] * 128 + d[1]);
            set.pin = d[3];
        }
        return {SimController::reply(73, {d[0], uint8_t(set.dcc & 0x7F), uint8_t(set.dcc >> 7), set.pin})};
    }
    case 74: {
        if (n < 1 || d[0] > 1)
            return {};
        ControlSetImage &set = image.sets[d[0]];
        if (n >= 8) {
            set.krv = d[1];
            set.method = d[2];
            set.relays = d[3];
            // The map is four 6-bit digits, most significant first: 0, 0, 1, 2 gives 66; the reply
            // splits it back the same way.
            set.map = ((uint32_t(d[4]) * 64 + d[5]) * 64 + d[6]) * 64 + d[7];
        }
        const uint32_t m = set.map;
        return {SimController::reply(74, {d[0], set.krv, set.method, set.relays, uint8_t((m >> 18) & 63), uint8_t((m >> 12) & 63),
                             uint8_t((m >> 6) & 63), uint8_t(m & 63)})};
    }
    case 75:
        if (n < 1)
            return {};
        // Option 1 is suppress and option 2 RCN-213, each answered only by firmware that has it;
        // otherwise there is no reply.
        if (d[0] == 1 && hasSuppress()) {
            if (n >= 2)
                image.suppress = d[1];
            return {SimController::reply(75, {1, image.suppress})};
        }
        if (d[0] == 2 && hasRcn213()) {
            if (n >= 2)
                image.rcn = d[1];
            return {SimController::reply(75, {2, image.rcn})};
        }
        return {};
    case 99:
        // Only exactly one byte equal to kConfirm resets; anything else is ignored without a
        // reply.
        if (n != 1 || d[0] != kConfirm)
            return {};
        image = factoryImage_;
        return {SimController::reply(99, {kConfirm})};
    default:
        return {};
    }
}

QByteArray SimKrn::feed(const QByteArray &bytesFromProgram)
{
    QByteArray out;
    for (char c : bytesFromProgram) {
        const auto frame = receiver_.push(static_cast<uint8_t>(c));
        if (!frame)
            continue;
        Message request{frame->Address, frame->Command, frame->Length, {}};
        // Only the bytes that came count; the receiver keeps older ones beyond the length.
        for (int i = 0; i < frame->Length && i < 8; ++i)
            request.data[i] = frame->Data[i];
        for (const Message &r : handle(request))
            out.append(DirectFrame::build(0, r.command, r.length, r.data));
    }
    return out;
}
