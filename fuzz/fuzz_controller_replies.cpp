// Random reply messages into a controller window's dispatcher, in every
// connection state: no message may crash the window or break its invariants,
// and every request a reply causes must be a well-formed message.
#include "fuzz_controller_common.h"

#include <cstdint>

using fuzzwindow::CheckingPort;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CheckingPort port;
    windowKRV &window = fuzzcontroller::startInput("fuzz_controller_replies", port, data, size);

    // Then messages of ten bytes each: command, length, eight data bytes.
    for (size_t at = 1; at < size; at += 10) {
        const uint8_t command = data[at];
        const uint8_t length = at + 1 < size ? data[at + 1] % 12 : 0;
        DataBytes bytes{};
        for (size_t i = 0; i < 8 && at + 2 + i < size; ++i)
            bytes[i] = data[at + 2 + i];
        window.ProcessInmessage(command, length, bytes);
        fuzzcontroller::checkWindow(window);
    }
    fuzzcontroller::endInput(window);
    return 0;
}
