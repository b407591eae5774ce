// Random reply messages into a controller window's dispatcher, in every
// connection state: no message may crash the window or break its invariants,
// and every request a reply causes must be a well-formed message.
#include "ui/appservices.h"
#include "app/orvanel.h"
#include "controller/windowkrv.h"
#include "link/deviceport.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <cstdint>
#include <cstdlib>

namespace {

// Boxes and dialogs must not block a fuzz run.
class QuietServices final : public AppServices
{
public:
    void beep() override {}
    void messageBox(QWidget *, const QString &) override {}
    bool actionDialog(QWidget *, DialogIcon, const QString &, const QString &, const QString &,
                      const QString &) override
    {
        return true;
    }
};

void ensureApplication()
{
    static Orvanel *app = nullptr;
    if (app)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_controller_replies";
    static char *argv[] = {name, nullptr};
    app = new Orvanel(argc, argv);
    static QuietServices services;
    AppServices::install(&services);
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Checks every request on its way out: to the window's own address, a command
// and data bytes of seven bits, at most eight data bytes.
class CheckingPort final : public DevicePort
{
public:
    uint8_t address = 1;

    bool mainLinkConnected() const override { return true; }
    void SendKRVmessage(uint8_t to, uint8_t command, uint8_t length, const DataBytes &data) override
    {
        check(to == address);
        check(command < 0x80);
        check(length <= 8);
        for (uint8_t i = 0; i < length; ++i)
            check(data[i] < 0x80);
    }
    void SignalDisconnect(uint8_t from) override { check(from == address); }
    bool replyWaiting(uint8_t) const override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    // One window for the whole run, reset after every input (so the timers
    // an input starts stop within it): a fresh one per input would cost more
    // than the input itself.
    static CheckingPort port;
    static windowKRV *const shared = new windowKRV(&port);
    windowKRV &window = *shared;
    port.address = static_cast<uint8_t>(size > 0 ? (data[0] & 7) | 1 : 1);
    window.SetAddress(port.address);
    // A fresh window's captions are the English ones; only Dutch needs them set.
    if (size > 0 && (data[0] & 0x10))
        window.SetLanguage(QStringLiteral("NL"));
    else
        window.Language = QStringLiteral("EN");
    window.ConnectionStatus = size > 0 ? (data[0] >> 5) & 3 : 0;
    if (size > 0 && (data[0] & 0x08))
        window.Position = 5;

    // Then messages of ten bytes each: command, length, eight data bytes.
    for (size_t at = 1; at < size; at += 10) {
        const uint8_t command = data[at];
        const uint8_t length = at + 1 < size ? data[at + 1] % 12 : 0;
        DataBytes bytes{};
        for (size_t i = 0; i < 8 && at + 2 + i < size; ++i)
            bytes[i] = data[at + 2 + i];
        window.ProcessInmessage(command, length, bytes);

        check(window.ConnectionStatus >= 0 && window.ConnectionStatus <= 3);
        check(window.MaxSensor == 24 || window.MaxSensor == 48);
        check(window.panelControlsV6->currentIndex() >= 0 && window.panelControlsV6->currentIndex() < 3);
        check(window.panelControlsKRx->currentIndex() >= 0 && window.panelControlsKRx->currentIndex() < 3);
        check(window.SensorActive[48] == 0);
        for (int i = 0; i < 48; ++i)
            check(window.SensorActive[i] >= 0 && window.SensorActive[i] <= 2);
        // A reply always leaves the watchdog off unless a request went out after it.
        if (window.ConnectionStatus == 0)
            check(!window.timerKRVresponse->isActive());
        check((window.textSensorType->text() == QLatin1String("KRx")) == (window.SensorType == 4));
    }
    window.Reset();
    return 0;
}
