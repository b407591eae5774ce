#pragma once

// A main window on a fake port in Advanced mode, the direct link open, one
// controller window opened from the main window, and a simulated controller
// behind the port whose replies wait until the test flushes them.

#include "app/orvanel.h"
#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "fakeserialport.h"
#include "recordingservices.h"
#include "simcontroller.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

struct PanelRig
{
    RecordingServices services;
    FakeSerialPort *port = nullptr;
    std::unique_ptr<windowMain> main;
    SimController sim;
    QPointer<windowKRV> w;

    explicit PanelRig(uint8_t address = 1)
        : sim(address)
    {
        App().Language = QStringLiteral("EN");
        App().LogMessages = false;
        auto fake = std::make_unique<FakeSerialPort>();
        port = fake.get();
        main = std::make_unique<windowMain>(std::move(fake));
        sim.attach(*port);
        main->AdvancedMode();
        port->devices = {QStringLiteral("ttyUSB0")};
        main->timerDevListUpdate_Action();
        main->popupDevices->setCurrentIndex(0);
        main->buttonConnect_Action();
        w = open(address);
        port->takeWritten();
    }

    ~PanelRig()
    {
        for (auto &window : main->KRVwindow)
            delete window.data();
    }

    windowKRV *open(uint8_t address)
    {
        main->textKRVaddress->setText(QString::number(address));
        main->buttonOpenKRV_Action();
        return main->KRVwindow[address].data();
    }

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
        SimController::Message m = SimController::reply(command, data);
        m.address = sim.address();
        return SimController::frame(m);
    }

    // A message from the controller, straight into the port.
    void receive(uint8_t command, std::initializer_list<uint8_t> data = {})
    {
        port->receive(frame(command, data));
    }
};
