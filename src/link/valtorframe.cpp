/*
 * Builds and reads Valtor bus frames in a structMessageBuffer. writeFrame lays out the body from
 * Data[1] and sets the header last, once the body length is known. receiveByte restarts on each
 * accepted header byte and hands body bytes to the busframe helpers. extractMessage finds where
 * the payload starts from the board bytes of a reply. Bit 0x08 of the header chooses the short
 * form (up to 7 body bytes) or the long form.
 */
#include "link/valtorframe.h"

namespace valtor {

uint8_t extendedGroupByte(uint8_t address)
{
    // Boards 1..48 give 0xE0 and 49..96 give 0xF0; the & 1 takes board 97 back to 0xE0.
    return static_cast<uint8_t>(0xE0 + 16 * ((address - 1) / 48 & 1));
}

uint8_t extendedLowByte(uint8_t address)
{
    // Board 50 gives (97 % 48) + 0x80 = 0x81.
    return static_cast<uint8_t>(((address + 47) % 48) + 0x80);
}

void writeFrame(structMessageBuffer &out, const structQBRAmessage &payload, int toggle, BoardAddress board)
{
    const uint8_t toggleBit = toggle ? 0x40 : 0x00;
    const int n = payload.Length;
    // Data[0] is left free for the header, which depends on the body length.
    int at = 1;
    if (n > 0) {
        out.Data[at++] = 0x80;
        if (board.extended) {
            out.Data[at++] = extendedGroupByte(board.address);
            out.Data[at++] = static_cast<uint8_t>(0xF0 + n);
            out.Data[at++] = extendedLowByte(board.address);
        } else {
            out.Data[at++] = static_cast<uint8_t>(0xDF + board.address);
            out.Data[at++] = static_cast<uint8_t>(0xE0 + n);
        }
        for (int i = 0; i < n; ++i)
            out.Data[at++] = static_cast<uint8_t>(payload.Data[i] | 0x80);
    }
    const int q = at - 1; // bytes between header and checksum, at most 14 here
    // The short form 0x28 + q covers up to 7 bytes; longer bodies get q - 8 with bit 0x08 clear.
    // Board 3 with 2 payload bytes gives 0x80, 0xE2, 0xE2 and two data bytes: q = 5, header 0x2D,
    // or 0x6D with toggle 1.
    const uint8_t form = q <= 7 ? static_cast<uint8_t>(0x28 + q) : static_cast<uint8_t>(q - 8);
    out.Data[0] = static_cast<uint8_t>(toggleBit | form);
    out.Length = static_cast<uint8_t>(at);
    out.Checksum = busframe::checksumByte(out.Data.data(), at);
    out.Count = 0;
}

BusRx receiveByte(structMessageBuffer &in, const structMessageBuffer &out, uint8_t b, bool linkEstablished)
{
    if (b < 0x80) {
        // A header with the other toggle bit ends any reception in progress.
        if (((b ^ out.Data[0]) & 0x40) != 0) {
            busframe::resetReceiver(in);
        } else if (b & 0x08) {
            in.Count = 1;
            in.Data[0] = b;
            in.Checksum = b;
            in.Length = static_cast<uint8_t>((b & 0x07) + 1);
        } else if (linkEstablished) {
            in.Count = 1;
            in.Data[0] = b;
            in.Checksum = b;
            // The inverse of the long form: q - 8 in the low bits gives Length q + 1, just as a
            // short header 0x28 + q gives (q & 7) + 1.
            in.Length = static_cast<uint8_t>(8 * ((b >> 4) & 0x03) + (b & 0x07) + 9); // 9..40
        } else {
            busframe::resetReceiver(in);
        }
        return BusRx::Busy;
    }

    // Body bytes before an accepted header are dropped without being summed.
    if (in.Count == 0)
        return BusRx::Busy;
    in.Checksum = busframe::addToSum(in.Checksum, b);
    return busframe::takeBodyByte(in, b);
}

bool extractMessage(const structMessageBuffer &in, BoardAddress board, structKRVmessage &message)
{
    int p = 0;
    if (board.extended) {
        if (in.Length > 6 && in.Data[1] == 0x80 && in.Data[2] == extendedGroupByte(board.address)
            && (in.Data[3] & 0xD0) == 0xD0 && in.Data[4] == extendedLowByte(board.address))
            p = 5;
    } else {
        // Data[3] masked with 0xD0 must be 0xC0, as the normal form's 0xE0 + n length byte gives;
        // the extended form's 0xF0 + n gives 0xD0.
        if (in.Length > 5 && in.Data[1] == 0x80 && in.Data[2] == static_cast<uint8_t>(board.address + 0xDF)
            && (in.Data[3] & 0xD0) == 0xC0)
            p = 4;
    }
    return busframe::messageAt(in, p, message);
}

} // namespace valtor
