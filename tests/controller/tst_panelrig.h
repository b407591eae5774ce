#pragma once

// A controller window on a recording device port, with a simulated
// controller behind the port whose replies wait until the test flushes them.
// No main window: what the window sends is asserted as device messages; the
// frames that carry them are the link's own tests.

#include "controller/windowkrv.h"
#include "krvhandshake.h"
#include "recordingport.h"
#include "recordingservices.h"
#include "simcontroller.h"
#include "ui/appsettings.h"

#include <QLineEdit>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QTimer>

using Messages = QList<SimController::Message>;
Q_DECLARE_METATYPE(Messages)

namespace QTest {
// Readable messages in a failed comparison.
inline char *toString(const SimController::Message &m)
{
    QByteArray text = "(" + QByteArray::number(m.address) + " C:" + QByteArray::number(m.command) + " L:"
                      + QByteArray::number(m.length) + " D:";
    for (int i = 0; i < m.length && i < 8; ++i)
        text += " " + QByteArray::number(m.data[i]);
    return qstrdup(text + ")");
}
} // namespace QTest

// The recording port, read as the messages sent since the last take.
class PanelPort : public RecordingPort
{
public:
    Messages takeWritten()
    {
        Messages out;
        for (std::size_t i = taken_; i < sent.size(); ++i) {
            SimController::Message m{sent[i].address, sent[i].command, sent[i].length, {}};
            for (int b = 0; b < sent[i].length && b < 8; ++b)
                m.data[b] = sent[i].data[b];
            out.append(m);
        }
        taken_ = sent.size();
        return out;
    }

private:
    std::size_t taken_ = 0;
};

struct PanelRig
{
    RecordingServices services;
    PanelPort portObject;
    PanelPort *port = &portObject;
    SimController sim;
    QPointer<windowKRV> w;

    explicit PanelRig(uint8_t address = 1)
        : sim(address)
    {
        appSettings().Language = QStringLiteral("EN");
        appSettings().LogMessages = false;
        w = new windowKRV(port);
        w->SetAddress(address);
        w->SetLanguage(appSettings().Language);
        w->Show();
        w->SetWorkingMode(true);
        sim.attach(*port, [this](const SimController::Message &reply) { deliver(reply); });
    }

    ~PanelRig() { delete w.data(); }

    // The handshake with the simulated controller, through the on/off button,
    // then a clean slate: nothing pending, nothing recorded.
    bool connect(uint8_t sensorType = 1, uint8_t position = 12)
    {
        runKrvHandshake(sim, *port, services, [this] { w->buttonConnect->click(); }, sensorType, position);
        return w->ConnectionStatus == windowKRV::connConnected && !w->timerKRVresponse->isActive();
    }

    // One message of the window's controller, as a list to compare with what was sent.
    Messages frame(uint8_t command, std::initializer_list<uint8_t> data = {}) const
    {
        SimController::Message m = SimController::reply(command, data);
        m.address = sim.address();
        return {m};
    }

    // A message from the controller, handed to the window as the link would.
    void receive(uint8_t command, std::initializer_list<uint8_t> data = {})
    {
        deliver(frame(command, data).constFirst());
    }

private:
    void deliver(const SimController::Message &reply)
    {
        if (w && (reply.address & 7) == w->KRVaddress)
            w->ProcessInmessage(reply.command, reply.length, reply.data);
    }
};
