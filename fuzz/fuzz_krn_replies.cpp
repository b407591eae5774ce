// Random messages into the KRN window's reply handler: nothing may crash, and
// every request a reply causes must be a well-formed message of 7-bit bytes.
#include "app/orvanel.h"
#include "krn/windowkrn.h"
#include "link/deviceport.h"
#include "ui/appservices.h"

#include <QCheckBox>
#include <QTabWidget>
#include <cstdint>
#include <cstdlib>

namespace {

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

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Checks every message the window hands on.
class CheckingPort final : public DevicePort
{
public:
    int sent = 0;
    bool mainLinkConnected() const override { return true; }
    void SendKRVmessage(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data) override
    {
        ++sent;
        check(address == 0);
        check(command < 0x80);
        check(length <= 8);
        for (uint8_t b : data)
            check(b < 0x80);
    }
    void SignalDisconnect(uint8_t) override { check(false); }
    bool replyWaiting(uint8_t) const override { return false; }
};

// One window for the whole run: making one per input would cost more than
// the input itself. Its properties start afresh for every input.
windowKRN &window(CheckingPort &port)
{
    static windowKRN *w = nullptr;
    if (w)
        return *w;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_krn_replies";
    static char *argv[] = {name, nullptr};
    new Orvanel(argc, argv);
    static QuietServices services;
    AppServices::install(&services);
    w = new windowKRN(&port);
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CheckingPort port;
    windowKRN &w = window(port);
    static_cast<KrnProperties &>(w) = KrnProperties{};
    const uint8_t setup = size > 0 ? data[0] : 0;
    w.Writing = setup & 1;
    w.checkSSU->setVisible(setup & 2);
    for (QCheckBox *box : w.checkRCN213)
        box->setVisible(setup & 4);
    w.tabControlSet->setCurrentIndex((setup >> 3) & 1);

    // Then messages of ten bytes each: command, length, eight data bytes. The
    // receivers pass only 7-bit bytes and lengths up to 8.
    for (size_t at = 1; at < size; at += 10) {
        const uint8_t command = data[at] & 0x7F;
        const uint8_t length = at + 1 < size ? data[at + 1] % 9 : 0;
        DataBytes bytes{};
        for (size_t i = 0; i < 8 && at + 2 + i < size; ++i)
            bytes[i] = data[at + 2 + i] & 0x7F;
        const int before = port.sent;
        w.ProcessInMessage(command, length, bytes);
        // A reply asks for one next request at most.
        check(port.sent - before <= 1);
        check(port.sent == before || w.timerKRNresponse->isActive());
        check(!(w.checkRCN213[0]->isChecked() && w.checkRCN213[1]->isChecked()));
    }
    w.timerKRNresponse->stop();
    return 0;
}
