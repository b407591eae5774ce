#pragma once

#include "link/busframe.h"

// The frame of the Valtor bus: writer, byte-wise receiver and the device
// message for our board inside a reply.
namespace valtor {

// The board bytes of the extended form: the group byte (0xE0 for boards
// 1..48, 0xF0 for 49..96) and the low byte 0x80..0xAF. The low byte is
// ((address - 1) mod 48) + 0x80, so boards 48 and 96 get 0xAF: a byte below
// 0x80 there would read as a header in mid-frame.
uint8_t extendedGroupByte(uint8_t address);
uint8_t extendedLowByte(uint8_t address);

// Builds the frame that carries `payload` to `board` with toggle `toggle`;
// an empty payload gives the two-byte empty poll, which names no board.
void writeFrame(structMessageBuffer &out, const structQBRAmessage &payload, int toggle, BoardAddress board);

// Takes one received byte into `in`. Only the toggle bit of a header is
// compared with `out`; the rest of the header gives the length. Long headers
// count only once the link is established (`linkEstablished`).
BusRx receiveByte(structMessageBuffer &in, const structMessageBuffer &out, uint8_t b, bool linkEstablished);

// The device message for `board` in a completed reply, written into `message`.
// False when the reply holds none for this board, or one with more than 8
// data bytes.
bool extractMessage(const structMessageBuffer &in, BoardAddress board, structKRVmessage &message);

} // namespace valtor
