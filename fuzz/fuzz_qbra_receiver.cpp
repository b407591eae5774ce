// Arbitrary bytes into the QBRA receiver, with the frame outstanding drawn
// from the input too.
#include "fuzz_bus_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzbus::run(BusMode::QBRA, data, size);
}
