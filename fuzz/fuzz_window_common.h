#pragma once

// Shared by the fuzz targets that feed replies into a device window: an
// application whose boxes and dialogs never block, and a device port that
// checks every request the window hands on.
#include "app/orvanel.h"
#include "link/deviceport.h"
#include "ui/appservices.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace fuzzwindow {

inline void check(bool ok)
{
    if (!ok)
        std::abort();
}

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

// Once per run: making the application per input would cost more than the input.
inline void ensureApplication(const char *programName)
{
    static Orvanel *app = nullptr;
    if (app)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QByteArray name = programName;
    static char *argv[] = {name.data(), nullptr};
    app = new Orvanel(argc, argv);
    static QuietServices services;
    AppServices::install(&services);
}

// Checks every request on its way out: to `address`, a command and data bytes
// of seven bits, at most eight data bytes.
class CheckingPort : public DevicePort
{
public:
    uint8_t address = 1;
    // Whether the window may report its device gone (from `address`).
    bool disconnects = true;
    // All eight data bytes checked, not only those the length counts.
    bool wholeData = false;
    int sent = 0;

    bool mainLinkConnected() const override { return true; }
    void SendKRVmessage(uint8_t to, uint8_t command, uint8_t length, const DataBytes &data) override
    {
        ++sent;
        check(to == address);
        check(command < 0x80);
        check(length <= 8);
        const std::size_t counted = wholeData ? data.size() : length;
        for (std::size_t i = 0; i < counted; ++i)
            check(data[i] < 0x80);
    }
    void SignalDisconnect(uint8_t from) override { check(disconnects && from == address); }
    bool replyWaiting(uint8_t) const override { return false; }
};

} // namespace fuzzwindow
