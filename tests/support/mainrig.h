#pragma once

// The main window on a serial port for tests, with recording application
// services installed for its lifetime. The device windows it opened and the
// log window are closed when it goes.

#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"
#include "fakeserialport.h"
#include "link/busframe.h"
#include "recordingservices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>


// What the tests vary in the main window they start from.
struct MainRigOptions
{
    enum class Mode { Standard, Advanced };

    std::optional<QString> language; // the application language, when given
    std::optional<bool> logMessages; // the application's log flag, when given
    Mode mode = Mode::Standard;
    bool show = true;
    bool connect = false; // the direct link on "ttyUSB0"

    MainRigOptions &inLanguage(const QString &code)
    {
        language = code;
        return *this;
    }
    MainRigOptions &withLogMessages(bool on)
    {
        logMessages = on;
        return *this;
    }
    MainRigOptions &advanced()
    {
        mode = Mode::Advanced;
        return *this;
    }
    MainRigOptions &hidden()
    {
        show = false;
        return *this;
    }
    MainRigOptions &connected()
    {
        connect = true;
        return *this;
    }
};

class MainRig
{
public:
    using Options = MainRigOptions;

    // On a fake serial port (`port`).
    explicit MainRig(const Options &options = {});
    // On any other port; `port` stays null.
    MainRig(std::unique_ptr<SerialPort> serialPort, const Options &options = {});
    ~MainRig();
    MainRig(const MainRig &) = delete;
    MainRig &operator=(const MainRig &) = delete;

    RecordingServices services;
    FakeSerialPort *port = nullptr;
    std::unique_ptr<windowMain> main;

    // Gives the fake port these devices and lets the list update.
    void listDevices(const QStringList &devices);
    // Lists the devices, selects one and presses Connect.
    void connectLink(const QStringList &devices = {QStringLiteral("ttyUSB0")}, int row = 0);
    // Advanced mode with a QBRA board, or the Valtor bus, at the board typed
    // (not yet taken).
    void useBus(BusMode mode, const QString &boardText);
    // Opens the controller window at this address from the main window.
    windowKRV *openKRV(int address);
    // Deletes the device windows and closes the log window.
    void closeWindows();

private:
    void setUp(std::unique_ptr<SerialPort> serialPort, const Options &options);
};

// A test class whose tests each start from a fresh main window: startMain()
// in init(), stopMain() in cleanup().
class MainWindowTest : public QObject
{
protected:
    std::unique_ptr<MainRig> rig;
    windowMain *window = nullptr;
    FakeSerialPort *port = nullptr;
    RecordingServices *services = nullptr;

    void startMain(const MainRig::Options &options = {})
    {
        rig = std::make_unique<MainRig>(options);
        window = rig->main.get();
        port = rig->port;
        services = &rig->services;
    }
    void stopMain()
    {
        rig.reset();
        window = nullptr;
        port = nullptr;
        services = nullptr;
    }
};
