/*
 * Builds the main window for a test on a given serial port and drives it through the window's own
 * slots, as a user would. Language and log options are applied before the window exists; showing,
 * advanced mode and connecting are applied after it. The destructor closes the device and log
 * windows while the main window, whose lists closeWindows reads, still exists.
 */
#include "mainrig.h"

#include "app/orvanel.h"
#include "app/windowlog.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

MainRig::MainRig(const Options &options)
{
    auto fake = std::make_unique<FakeSerialPort>();
    // The window takes ownership of the port, so this raw pointer is valid only while `main`
    // lives.
    port = fake.get();
    setUp(std::move(fake), options);
}

MainRig::MainRig(std::unique_ptr<SerialPort> serialPort, const Options &options)
{
    setUp(std::move(serialPort), options);
}

void MainRig::setUp(std::unique_ptr<SerialPort> serialPort, const Options &options)
{
    if (options.language)
        App().Language = *options.language;
    if (options.logMessages)
        App().LogMessages = *options.logMessages;
    main = std::make_unique<windowMain>(std::move(serialPort));
    if (options.show)
        main->show();
    if (options.mode == Options::Mode::Advanced)
        main->AdvancedMode();
    if (options.connect)
        connectLink();
}

MainRig::~MainRig()
{
    closeWindows();
    main.reset();
}

void MainRig::listDevices(const QStringList &devices)
{
    port->devices = devices;
    main->timerDevListUpdate_Action();
}

void MainRig::connectLink(const QStringList &devices, int row)
{
    listDevices(devices);
    // `row` indexes the device list that listDevices has just refreshed.
    main->popupDevices->setCurrentIndex(row);
    main->buttonConnect_Action();
}

void MainRig::useBus(BusMode mode, const QString &boardText)
{
    main->AdvancedMode();
    main->checkQBRA->setChecked(true);
    main->checkValtor->setChecked(mode == BusMode::Valtor);
    main->textQBRA->setText(boardText);
}

windowKRV *MainRig::openKRV(int address)
{
    main->textKRVaddress->setText(QString::number(address));
    main->buttonOpenKRV_Action();
    return main->KRVwindow[address].data();
}

void MainRig::closeWindows()
{
    if (windowLog::existing())
        windowLog::existing()->close();
    for (auto &window : main->KRVwindow)
        delete window.data();
    delete main->KRNwindow.data();
}
