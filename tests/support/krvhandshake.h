#pragma once

#include "recordingservices.h"
#include "simcontroller.h"

#include <cstdint>

// Runs the handshake of firmware 6.3.0 with the simulated controller to its
// end (`start` sends the first request, every reply is flushed), then leaves
// a clean slate: nothing written, requested or recorded is left over.
template<class Port, class Start>
void runKrvHandshake(SimController &sim, Port &port, RecordingServices &services, Start start,
                     uint8_t sensorType = 1, uint8_t position = 12)
{
    sim.scriptHandshake(6, 3, 0, sensorType, position);
    start();
    while (sim.flush()) {
    }
    port.takeWritten();
    sim.requests.clear();
    services.reset();
}
