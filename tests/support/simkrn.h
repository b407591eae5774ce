#pragma once

#include "link/direct.h"
#include "link/messages.h"
#include "simcontroller.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>

// A test KRN (device address 0). It keeps its settings in an image, answers
// every read from it, stores every write and echoes what it stored, answers
// the probe with the DCC address it "receives", and goes back to its factory
// image on a confirmed reset. Options are answered only by firmware that has
// them. `silent` makes it swallow requests, as an unplugged unit would.
//
// Two faces: message level (handle), for a RecordingPort's onSend hook, and
// byte level on the direct link (feed).
class SimKrn
{
public:
    // A device message; the KRN's address is 0.
    using Message = SimController::Message;

    struct ControlSetImage
    {
        uint16_t dcc = 3;
        uint8_t pin = 0; // wire form
        uint8_t krv = 0;
        uint8_t method = 0;
        uint8_t relays = 0;
        uint32_t map = 0;
    };

    struct Image
    {
        std::array<uint8_t, 3> version{1, 0, 8};
        uint8_t usb = 0;   // 0 KRN, 1 QBRA
        uint8_t baud = 1;  // 1 19k2, 2 38k4
        uint8_t bus = 0;   // wire forms
        uint8_t extended = 0;
        uint8_t enforce = 0;
        std::array<ControlSetImage, 2> sets{};
        uint8_t suppress = 1; // 0 suppresses
        uint8_t rcn = 0;      // 0, 4, 5
        uint8_t probeKind = 1;
        uint16_t probeAddress = 3;
    };

    // The factory image of a unit with the given firmware.
    static Image factory(uint8_t major, uint8_t minor, uint8_t build);

    explicit SimKrn(const Image &image = factory(1, 0, 8)) : image(image), factoryImage_(image) {}

    Image image;
    bool silent = false;
    // Every request received, in order.
    QList<Message> requests;

    bool hasSuppress() const;
    bool hasRcn213() const;

    // The replies to one request (none, or one).
    QList<Message> handle(const Message &request);
    // Byte level: bytes the program wrote, the reply frames' bytes.
    QByteArray feed(const QByteArray &bytesFromProgram);

private:
    Image factoryImage_;
    DirectReceiver receiver_;
};
