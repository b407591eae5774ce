#pragma once

#include "link/deviceport.h"
#include "link/messages.h"

#include <cstdint>
#include <functional>
#include <vector>

// A device port for device-window tests: records every message and disconnect
// signal, and can answer a message at once through `onSend` (a simulated
// device), as the transport would deliver its reply.
class RecordingPort : public DevicePort
{
public:
    struct Sent
    {
        uint8_t address = 0;
        uint8_t command = 0;
        uint8_t length = 0;
        DataBytes data{};
    };

    bool connected = true;
    bool waiting = false;
    std::vector<Sent> sent;
    std::vector<uint8_t> disconnects;
    // Called after a message is recorded.
    std::function<void(const Sent &)> onSend;

    bool mainLinkConnected() const override { return connected; }
    void SendKRVmessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data) override
    {
        sent.push_back({address, command, length, data});
        if (onSend)
            onSend(sent.back());
    }
    void SignalDisconnect(uint8_t address) override { disconnects.push_back(address); }
    bool replyWaiting(uint8_t) const override { return waiting; }

    std::vector<uint8_t> commands() const
    {
        std::vector<uint8_t> out;
        for (const Sent &s : sent)
            out.push_back(s.command);
        return out;
    }
    void clear()
    {
        sent.clear();
        disconnects.clear();
    }
};
