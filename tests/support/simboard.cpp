/*
 * Simulates a board on a byte stream: take gathers the bytes the program writes into frames, parse
 * checks the checksum and decodes the addressing and the device request, and replyTo builds the
 * answer. A header is the only byte below 0x80, so it marks where a frame starts; the frame length
 * is read from the header on the Valtor bus and from the second byte on QBRA. Each parsed frame is
 * recorded, handed to onRequest when it carries a request for this board, and, while answering,
 * replied to with the oldest queued device message.
 */
#include "simboard.h"

namespace {

uint8_t at(const QByteArray &b, int i)
{
    return static_cast<uint8_t>(b.at(i));
}

} // namespace

// Sums the low 7 bits of every byte and picks the byte that makes the total a multiple of 128,
// with the high bit set: a sum of 200 leaves 72, so the checksum is 0x80 | 56.
uint8_t SimBoard::checksum(const QByteArray &frame)
{
    int sum = 0;
    for (char c : frame)
        sum += static_cast<uint8_t>(c) & 0x7F;
    return static_cast<uint8_t>(0x80 | ((128 - sum % 128) % 128));
}

void SimBoard::sendFromDevice(uint8_t address, uint8_t command, std::initializer_list<uint8_t> data)
{
    structKRVmessage m;
    m.Address = address;
    m.Command = command;
    for (uint8_t d : data)
        m.Data[m.Length++] = d;
    sendFromDevice(m);
}

QByteArray SimBoard::take(const QByteArray &written)
{
    QByteArray reply;
    for (char c : written) {
        const auto b = static_cast<uint8_t>(c);
        // A new header drops any unfinished frame. On Valtor a header with bit 3 set counts its
        // own 3 low bits, otherwise 8 plus those bits plus 8 per step of bits 4-5; 2 more cover
        // header and checksum, so 0x2B gives 5 bytes.
        if (b < 0x80) { // a header starts a frame
            partial_ = QByteArray(1, c);
            expected_ = 0;
            if (mode == BusMode::Valtor)
                expected_ = ((b & 0x08) ? (b & 0x07) : 8 + (b & 0x07) + 8 * ((b >> 4) & 3)) + 2;
            continue;
        }
        // Bytes with the high bit set and no header before them are ignored.
        if (partial_.isEmpty())
            continue;
        partial_.append(c);
        // QBRA frames are header, count byte, the payload of the count's low nibble, an address
        // byte when bit 0x10 is set, and the checksum: 0x93 gives 2 + 3 + 1 + 1 = 7.
        if (mode == BusMode::QBRA && partial_.size() == 2)
            expected_ = 2 + (b & 0x0F) + ((b & 0x10) ? 1 : 0) + 1;
        if (expected_ == 0 || partial_.size() < expected_)
            continue;

        const QByteArray wire = partial_;
        partial_.clear();
        expected_ = 0;
        // A frame with a bad checksum is dropped without being recorded or answered.
        const auto frame = parse(wire);
        if (!frame)
            continue;
        frames.append(*frame);
        // onRequest runs before the reply is built, so a message the device queues in answer goes
        // out in this same reply.
        if (frame->forUs && !frame->poll && onRequest)
            onRequest(frame->request);
        // A board that is not answering still records frames and passes requests on; its outbox is
        // left as it is.
        if (!answering || !frame->forUs)
            continue;
        std::optional<structKRVmessage> message;
        if (!outbox_.isEmpty())
            message = outbox_.takeFirst();
        reply += replyTo(*frame, message);
    }
    return reply;
}

std::optional<SimBoard::Frame> SimBoard::parse(const QByteArray &wire) const
{
    if (checksum(wire.left(wire.size() - 1)) != at(wire, wire.size() - 1))
        return std::nullopt;
    Frame f;
    f.wire = wire;
    // Bit 6 of the header is the toggle the reply has to echo.
    f.toggle = (at(wire, 0) >> 6) & 1;
    int payloadAt = 0;
    int n = 0;
    if (mode == BusMode::QBRA) {
        const bool extended = at(wire, 1) & 0x10;
        n = at(wire, 1) & 0x0F;
        if (extended)
            f.forUs = board.extended && at(wire, 2) == board.address + 0x7F;
        else
            f.forUs = !board.extended && ((at(wire, 0) >> 2) & 0x0F) == board.address - 1;
        payloadAt = extended ? 3 : 2;
    } else {
        if (wire.size() == 2) // the empty poll names no board; the bus answers it
            return f;
        const bool extended = (at(wire, 3) & 0xF0) == 0xF0;
        n = at(wire, 3) & 0x0F;
        // Valtor extended addresses: 0xF0 in byte 2 adds 48, and byte 4 above 0x80 gives the rest,
        // so 0xF0 and 0x81 give 48 + 1 + 1 = 50. Plain boards use byte 2 minus 0xDF, so 0xE2 is
        // board 3.
        if (extended) {
            const int address = (at(wire, 2) == 0xF0 ? 48 : 0) + (at(wire, 4) - 0x80) + 1;
            f.forUs = board.extended && address == board.address;
        } else {
            f.forUs = !board.extended && at(wire, 2) - 0xDF == board.address;
        }
        payloadAt = extended ? 5 : 4;
    }
    // A count below 2 carries no device message and stays a poll; otherwise the payload is
    // address, command and up to 8 data bytes, each with its high bit removed.
    if (n >= 2) {
        f.poll = false;
        f.request.Address = at(wire, payloadAt) & 0x07;
        f.request.Command = at(wire, payloadAt + 1) & 0x7F;
        f.request.Length = static_cast<uint8_t>(n - 2);
        for (int i = 0; i < n - 2 && i < 8; ++i)
            f.request.Data[i] = at(wire, payloadAt + 2 + i) & 0x7F;
    }
    return f;
}

QByteArray SimBoard::replyTo(const Frame &frame, const std::optional<structKRVmessage> &message) const
{
    QByteArray payload;
    if (message) {
        // Every payload byte carries the high bit; the address byte also carries 0x10.
        payload.append(char(0x90 | message->Address));
        payload.append(char(0x80 | message->Command));
        for (int i = 0; i < message->Length; ++i)
            payload.append(char(0x80 | message->Data[i]));
    }
    const int n = int(payload.size());
    const char toggle = char(frame.toggle << 6);
    QByteArray reply;
    // QBRA replies give the payload count after the header, plus the address byte for extended
    // boards.
    if (mode == BusMode::QBRA) {
        reply.append(frame.wire.at(0)); // the header is echoed
        if (board.extended) {
            reply.append(char(0xF0 + n));
            reply.append(char(board.address + 0x7F));
        } else {
            reply.append(char(0xE0 + n));
        }
        reply += payload;
    } else if (n == 0) {
        // An empty Valtor reply is just the toggle with 0x28, a 2-byte frame once the checksum is
        // added, which is the size take reads for such a header.
        reply.append(char(toggle | 0x28));
    } else {
        QByteArray body;
        body.append(char(0x80));
        if (board.extended) {
            // The extended address is split the way parse reads it back: board 50 gives 0xF0 and
            // 0x81.
            body.append(char(board.address > 48 ? 0xF0 : 0xE0));
            body.append(char(0xF0 + n));
            body.append(char(0x80 + (board.address - 1) % 48));
        } else {
            body.append(char(0xDF + board.address));
            body.append(char(0xE0 + n));
        }
        body += payload;
        const int q = int(body.size());
        reply.append(char(toggle | (q <= 7 ? 0x28 + q : q - 8)));
        reply += body;
    }
    // The checksum covers every byte of the reply, header included.
    reply.append(char(checksum(reply)));
    return reply;
}
