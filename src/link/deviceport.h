#pragma once

#include "link/messages.h"

#include <cstdint>

// What a device window needs of the serial link, and nothing more. The main
// window gives one to every controller window and to the KRN window when it
// makes them; tests give a recording one.
class DevicePort
{
public:
    virtual ~DevicePort() = default;

    // True while the main link is established (link state 2).
    virtual bool mainLinkConnected() const = 0;
    // Hands one device message to the transport (address 0 the KRN, 1..7 controllers).
    virtual void SendKRVmessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data) = 0;
    // A controller window ended its connection.
    virtual void SignalDisconnect(uint8_t address) = 0;
    // True while a message for `address` has been received but not yet handed
    // on, because the window is still busy with an earlier one (a box is open
    // inside its reply handler). A window's timers must not give up on a reply
    // that is already here.
    virtual bool replyWaiting(uint8_t address) const = 0;
};
