#pragma once

#include "link/messages.h"

#include <QString>
#include <cstdint>

// The lines the link writes to the log window. Each ends with the platform's
// line end; the log window adds none of its own.
namespace MessageLog {

enum class Direction { Sent, Received };

// "-> (KRV1) C:020  L:002  D:001  010  " (or "<- ", "(KRN) " for address 0)
// followed by the line end; only the first `length` data bytes are shown.
QString messageLine(Direction direction, uint8_t address, uint8_t command, uint8_t length,
                    const DataBytes &data);

// A link event: "(COM) " lines are given whole, e.g. "(COM) Disconnected".
QString eventLine(const QString &text);

// The platform's line end.
QString lineEnd();

} // namespace MessageLog
