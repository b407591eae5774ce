#pragma once

#include "link/busframe.h"

// The frame of the QBRA link: writer, byte-wise receiver and the device
// message inside a reply. Plain functions on the frame buffers, so the main
// window and the tests drive them alike.
namespace qbra {

// Builds the frame that carries `payload` (Length 0 for an empty poll) to
// `board` with toggle bit `toggle` (0 or 1) into `out`, checksum included;
// out.Count becomes 0 (not sent yet).
void writeFrame(structMessageBuffer &out, const structQBRAmessage &payload, int toggle, BoardAddress board);

// Takes one received byte into `in`. A reply counts only when it echoes the
// header, the form bits of the length byte and the address byte of `out`, the
// frame outstanding, and its checksum sums to 0. Complete leaves the reply in
// `in` with the payload from Data[3].
BusRx receiveByte(structMessageBuffer &in, const structMessageBuffer &out, uint8_t b);

// The device message in a completed reply, written into `message` (data bytes
// beyond its length are left alone). False when the reply holds none, or one
// with more than 8 data bytes.
bool extractMessage(const structMessageBuffer &in, structKRVmessage &message);

} // namespace qbra
