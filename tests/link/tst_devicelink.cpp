// The device link on a fake port: what it writes for each link kind, what it
// hands on, and its timers.
#include "link/devicelink.h"
#include "link/replywatchdog.h"
#include "fakeserialport.h"
#include "testbytes.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

struct FixedSettings final : DeviceLink::Settings
{
    LinkKind kind = LinkKind::Direct;
    BoardAddress board{1, false};
    LinkKind linkKind() const override { return kind; }
    BoardAddress boardAddress() const override { return board; }
    bool logging() const override { return false; }
};

struct LinkRig
{
    FixedSettings settings;
    FakeSerialPort *port;
    DeviceLink link;

    LinkRig()
        : port(new FakeSerialPort)
        , link(std::unique_ptr<SerialPort>(port), settings)
    {
        port->devices = {QStringLiteral("ttyUSB0")};
    }
};

// Waits for one timeout of `timer`, started now; returns the milliseconds it took.
qint64 firstTimeout(QTimer &timer)
{
    QSignalSpy fired(&timer, &QTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.start();
    if (!fired.wait(10000))
        return -1;
    return clock.elapsed();
}

} // namespace

class DeviceLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void directLinkWritesTheFrameAndHandsTheReplyOn()
    {
        LinkRig rig;
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        QCOMPARE(rig.link.ConnectionStatus, DeviceLink::linkConnected);
        rig.link.SendKRVmessage(1, 20, 0, DataBytes{});
        QCOMPARE(rig.port->takeWritten(), QByteArray::fromHex("c1140055"));

        QSignalSpy handed(&rig.link, &DeviceLink::messageReceived);
        rig.port->receive(QByteArray::fromHex("c11403060300") + char((0xC1 ^ 0x14 ^ 0x03 ^ 0x06 ^ 0x03 ^ 0x00) & 0x7F));
        QCOMPARE(handed.size(), 1);
        const auto message = handed.first().first().value<structKRVmessage>();
        QCOMPARE(message.Command, uint8_t(20));
        QCOMPARE(message.Data[0], uint8_t(6));
    }

    // The kind is read at every byte: a switch between frames takes effect at once.
    void linkKindIsReadLive()
    {
        LinkRig rig;
        rig.settings.kind = LinkKind::QBRA;
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        QCOMPARE(rig.link.ConnectionStatus, DeviceLink::linkConnecting);
        QCOMPARE(rig.port->openedParity, 1);
        QVERIFY(!rig.port->takeWritten().isEmpty()); // the first poll
        rig.settings.kind = LinkKind::Direct;
        rig.link.ConnectionStatus = DeviceLink::linkConnected;
        rig.link.SendKRVmessage(1, 20, 0, DataBytes{});
        QCOMPARE(rig.port->takeWritten(), QByteArray::fromHex("c1140055"));
    }

    // A precise timer never fires before its interval, however busy the machine.
    void timersNeverFireEarly()
    {
        LinkRig rig;
        QCOMPARE(rig.link.replyTimer()->timerType(), Qt::PreciseTimer);
        QVERIFY(firstTimeout(*rig.link.replyTimer()) >= BusLink::kReplyTimeoutMs);

        ReplyWatchdog watchdog;
        QCOMPARE(watchdog.timer().timerType(), Qt::PreciseTimer);
        QVERIFY(firstTimeout(watchdog.timer()) >= ReplyWatchdog::kIntervalMs);
    }
};

ORVANEL_TEST_MAIN(DeviceLinkTest)
#include "tst_devicelink.moc"
