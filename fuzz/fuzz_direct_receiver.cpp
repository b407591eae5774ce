// Arbitrary bytes into the direct receiver, then one valid frame: the frame
// must come out exactly once and unchanged, whatever came before it.
#include "link/direct.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first bytes choose the frame; all bytes are the garbage before it.
    const uint8_t address = size > 0 ? data[0] & 7 : 1;
    const uint8_t command = size > 1 ? data[1] & 0x7F : 20;
    const uint8_t length = size > 2 ? data[2] % 9 : 0;
    DataBytes payload{};
    for (uint8_t i = 0; i < length; ++i)
        payload[i] = size > 3u + i ? data[3 + i] & 0x7F : i;

    DirectReceiver receiver;
    for (size_t i = 0; i < size; ++i) {
        receiver.push(data[i]);
        if (receiver.state > DirectReceive::kChecksum)
            std::abort();
    }

    const QByteArray frame = DirectFrame::build(address, command, length, payload);
    int received = 0;
    for (char c : frame) {
        if (auto message = receiver.push(static_cast<uint8_t>(c))) {
            ++received;
            if (message->Address != address || message->Command != command || message->Length != length
                || std::memcmp(message->Data.data(), payload.data(), length) != 0)
                std::abort();
        }
    }
    if (received != 1 || receiver.state != DirectReceive::kIdle)
        std::abort();
    return 0;
}
