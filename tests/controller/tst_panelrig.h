#pragma once

// A main window on a fake port in Advanced mode, the direct link open, one
// controller window opened from the main window, and a simulated controller
// behind the port whose replies wait until the test flushes them.

#include "controller/windowkrv.h"
#include "mainrig.h"
#include "simcontroller.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

struct PanelRig : MainRig
{
    SimController sim;
    QPointer<windowKRV> w;

    explicit PanelRig(uint8_t address = 1)
        : MainRig(Options().inLanguage(QStringLiteral("EN")).withLogMessages(false).advanced().hidden()),
          sim(address)
    {
        sim.attach(*port);
        connectLink();
        w = openKRV(address);
        port->takeWritten();
    }

    // The device windows go while the simulated controller is still there.
    ~PanelRig() { closeWindows(); }

    // The handshake with the simulated controller, through the on/off button,
    // then a clean slate: nothing pending, nothing recorded.
    bool connect(uint8_t sensorType = 1, uint8_t position = 12)
    {
        sim.scriptHandshake(6, 3, 0, sensorType, position);
        w->buttonConnect->click();
        while (sim.flush()) {
        }
        port->takeWritten();
        sim.requests.clear();
        services.reset();
        return w->ConnectionStatus == windowKRV::connConnected && !w->timerKRVresponse->isActive();
    }

    // The direct frame of one message of the window's controller.
    QByteArray frame(uint8_t command, std::initializer_list<uint8_t> data = {}) const
    {
        return SimController::frame(sim.address(), command, data);
    }

    // A message from the controller, straight into the port.
    void receive(uint8_t command, std::initializer_list<uint8_t> data = {})
    {
        port->receive(frame(command, data));
    }
};
