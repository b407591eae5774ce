// The main window's byte loop on every link kind, the kind switched between
// bytes, timer ticks and device-window actions, all drawn from the input.
// Every frame written must be well formed for the link it went out on, and
// after a bus "No response" box nothing more may be written.
#include "app/orvanel.h"
#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "link/busframe.h"
#include "link/direct.h"
#include "ui/appservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool noResponseShown = false;

class QuietServices final : public AppServices
{
public:
    void beep() override {}
    void messageBox(QWidget *, const QString &text) override
    {
        if (text.startsWith(QLatin1String("No response from QBRA")) || text.startsWith(QLatin1String("No response from VALTOR")))
            noResponseShown = true;
    }
    bool actionDialog(QWidget *, DialogIcon, const QString &, const QString &, const QString &,
                      const QString &) override
    {
        return true;
    }
};

// A serial port in memory: bytes fed from the input, every frame written
// checked whole. The link announces each frame before its bytes, so a frame
// is known by its first byte: a start byte on the direct link, a header below
// 0x80 on the bus links (a bus frame may go out again after the kind changed).
class FuzzPort final : public SerialPort
{
public:
    QByteArray incoming;
    std::vector<uint8_t> frame;

    QStringList deviceNames() const override { return {QStringLiteral("ttyFUZZ")}; }
    bool open(const QString &, int, int, int) override
    {
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray &bytes) override
    {
        check(!noResponseShown);
        frame.insert(frame.end(), bytes.begin(), bytes.end());
        return true;
    }
    qint64 bytesAvailable() const override { return open_ ? incoming.size() : 0; }
    QByteArray read(qint64 maxBytes) override
    {
        const QByteArray out = incoming.left(maxBytes);
        incoming.remove(0, out.size());
        return out;
    }
    bool clearToSend() const override { return true; }

    void feed(const QByteArray &bytes)
    {
        incoming += bytes;
        emit dataReceived();
    }

    // The frame before is complete: check it.
    void checkFrame()
    {
        if (!frame.empty())
            ((frame[0] & 0xF8) == 0xC0) ? checkDirect() : checkBus();
        frame.clear();
    }

private:
    // Start byte, command, length up to 8, data, checksum; only the start byte has bit 7.
    void checkDirect() const
    {
        const std::size_t n = frame.size();
        check(n >= 4 && frame[2] <= DirectFrame::kMaxLength && n == std::size_t(frame[2]) + 4);
        uint8_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0)
                check(frame[i] < 0x80);
            if (i + 1 < n)
                sum ^= frame[i];
        }
        check((sum & 0x7F) == frame[n - 1]);
    }

    // A header byte, then bytes with bit 7 set, the last the checksum; the
    // header's count matches (QBRA or Valtor form).
    void checkBus() const
    {
        const std::size_t n = frame.size();
        check(n >= 2 && frame[0] < 0x80);
        for (std::size_t i = 1; i < n; ++i)
            check(frame[i] >= 0x80);
        check(frame[n - 1] == busframe::checksumByte(frame.data(), int(n - 1)));
        const uint8_t form = frame[0] & 0x3F;
        const std::size_t valtorLength = std::size_t(form >= 0x28 ? form - 0x28 : form + 8) + 2;
        bool qbraForm = false;
        if ((frame[0] & 0x03) == 0x03 && n >= 3) {
            const std::size_t count = frame[1] & 0x0F;
            qbraForm = (frame[1] & 0xF0) == 0xE0 ? n == count + 3 : (frame[1] & 0xF0) == 0xF0 && n == count + 4;
        }
        check(n == valtorLength || qbraForm);
    }

    bool open_ = false;
};

struct World
{
    FuzzPort *port;
    windowMain *main;
};

World &world()
{
    static World *w = nullptr;
    if (!w) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_main_link";
        static char *argv[] = {name, nullptr};
        new Orvanel(argc, argv);
        static QuietServices services;
        AppServices::install(&services);
        auto *port = new FuzzPort;
        auto *main = new windowMain(std::unique_ptr<SerialPort>(port));
        QObject::connect(&main->link(), &DeviceLink::beforeTransmit, [port] { port->checkFrame(); });
        main->AdvancedMode();
        main->timerDevListUpdate_Action();
        main->timerDevListUpdate->stop();
        w = new World{port, main};
    }
    return *w;
}

void setKind(windowMain &main, int kind)
{
    main.checkQBRA->setChecked(kind != 0);
    main.checkValtor->setChecked(kind == 2);
}

// The controller window at `address`, opened from the main window the first
// time and then kept; hidden, as nothing here looks at it and painting costs.
windowKRV *controller(windowMain &main, int address)
{
    if (!main.KRVwindow[address]) {
        main.textKRVaddress->setText(QString::number(address));
        main.buttonOpenKRV_Action();
    }
    windowKRV *krv = main.KRVwindow[address].data();
    if (krv)
        krv->hide();
    return krv;
}

// Back to a closed link, with every timer the input started stopped again (so
// an input frees what it took), and the windows it touched reset to their
// fresh state: controller windows stay open from input to input, as making
// them anew would cost far more than an input.
void settle(World &w, unsigned touched)
{
    windowMain &main = *w.main;
    if (main.serialComm->isOpen() || main.ConnectionStatus != windowMain::linkDisconnected)
        main.Disconnect();
    main.timerDevListUpdate->stop();
    for (int address = 1; address <= 7; ++address) {
        windowKRV *krv = main.KRVwindow[address];
        if (!krv || !(touched & (1u << address)))
            continue;
        // Reset brings back the English captions; the other languages are
        // the text tests' business, and costly here.
        krv->Reset();
        krv->SetAddress(static_cast<uint8_t>(address));
        krv->Language = QStringLiteral("EN");
    }
    noResponseShown = false;
    w.port->incoming.clear();
    w.port->frame.clear();
    // No event loop runs here: deliver what the input posted (repaints,
    // deferred deletes), or it piles up from input to input.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The three controller addresses the input may use: the first, one inside
// and the last.
int addressOf(int arg)
{
    static const int addresses[] = {1, 4, 7};
    return addresses[arg % 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    windowMain &main = *w.main;
    if (size < 2)
        return 0;

    // Windows that a message or an action may have changed.
    unsigned touched = 0;
    const QMetaObject::Connection handedOn = QObject::connect(
        &main, &windowMain::messageHandedOn, [&touched](uint8_t address) { touched |= 1u << address; });

    setKind(main, data[0] % 3);
    main.textQBRA->setText(QString::number(data[1] % 40));
    main.popupDevices->setCurrentIndex(0);
    main.buttonConnect_Action();
    w.port->checkFrame();

    for (size_t at = 2; at < size;) {
        const uint8_t op = data[at++];
        const int arg = op & 0x1F;
        switch (op >> 5) {
        case 0: // bytes from the device
        case 1: {
            const size_t n = std::min<size_t>(size - at, size_t(arg) + 1);
            w.port->feed(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(n)));
            at += n;
            break;
        }
        case 2: // the link kind, switched between bytes
            setKind(main, arg % 3);
            break;
        case 3: // the bus reply timer
            main.link().timerValtorResponse_Action();
            break;
        case 4: // a controller window: open, connect or turn off
            touched |= 1u << addressOf(arg);
            if (windowKRV *krv = controller(main, addressOf(arg)))
                (arg & 8) ? krv->RequestDisconnect() : krv->Connect();
            break;
        case 5: // a controller window's request, by command code
            touched |= 1u << addressOf(arg);
            if (windowKRV *krv = controller(main, addressOf(arg)); krv && at < size)
                krv->SendKRV(data[at++]);
            break;
        case 6: // a controller window's timers
            touched = ~0u;
            for (windowKRV *krv : main.KRVwindow) {
                if (!krv)
                    continue;
                (arg & 1) ? krv->timerKRVresponse_Action() : krv->timerTestSensors_Action();
            }
            break;
        case 7: // the connect button
            if (noResponseShown)
                noResponseShown = false; // a new connect may write again
            main.buttonConnect_Action();
            break;
        }
        w.port->checkFrame();
    }
    QObject::disconnect(handedOn);
    settle(w, touched);
    return 0;
}
