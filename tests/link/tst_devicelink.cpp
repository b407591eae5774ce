// The device link on a fake port: what it writes for each link kind, what it
// hands on, and its timers.
#include "link/devicelink.h"
#include "link/direct.h"
#include "link/replywatchdog.h"
#include "fakeserialport.h"
#include "simboard.h"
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

Q_DECLARE_METATYPE(LinkKind)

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

    // Nothing received before an open belongs to the connection it opens:
    // bytes the device wrote while the port was closed, and a frame the close
    // cut, are dropped; what comes after the open is handed on.
    void inputFromBeforeTheOpenIsDropped_data()
    {
        // 90 [3]: the controller's address was set to 3.
        const QByteArray late = DirectFrame::build(1, 90, 1, DataBytes{3});
        QTest::addColumn<QByteArray>("beforeClose");
        QTest::addColumn<QByteArray>("whileClosed");
        QTest::addColumn<QByteArray>("afterOpen"); // before the next frame
        QTest::newRow("a whole frame while closed") << QByteArray() << late << QByteArray();
        QTest::newRow("a frame cut by the close") << late.left(3) << late.mid(3) << QByteArray();
        QTest::newRow("its tail after the open") << late.left(3) << QByteArray() << late.mid(3);
        QTest::newRow("a frame split over the open") << QByteArray() << late.left(4) << late.mid(4);
    }
    void inputFromBeforeTheOpenIsDropped()
    {
        QFETCH(QByteArray, beforeClose);
        QFETCH(QByteArray, whileClosed);
        QFETCH(QByteArray, afterOpen);
        LinkRig rig;
        QList<uint8_t> handed;
        QObject::connect(&rig.link, &DeviceLink::messageReceived,
                         [&](const structKRVmessage &m) { handed << m.Command; });
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        rig.port->receive(beforeClose);
        rig.link.close();
        rig.port->receive(whileClosed);
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        rig.port->receive(afterOpen);
        QCOMPARE(handed, QList<uint8_t>());

        // Bytes that arrive after the open are kept, also those no data
        // event has announced yet.
        rig.port->receive(DirectFrame::build(1, 20, 3, DataBytes{6, 3, 0}), false);
        rig.port->receive(DirectFrame::build(1, 26, 1, DataBytes{1}));
        QCOMPARE(handed, (QList<uint8_t>{20, 26}));
    }

    // On a bus link, a reply waiting at the open is not the answer to the
    // first poll, even one that fits it: the link waits for the board.
    void busReplyFromBeforeTheOpenIsDropped()
    {
        // The reply that fits the poll of a second open, worked out on a twin.
        SimBoard board(BusMode::QBRA, BoardAddress{1, false});
        board.sendFromDevice(1, 90, {3});
        QByteArray stale;
        {
            LinkRig twin;
            twin.settings.kind = LinkKind::QBRA;
            twin.link.open(QStringLiteral("ttyUSB0"));
            twin.link.close();
            twin.port->takeWritten();
            twin.link.open(QStringLiteral("ttyUSB0"));
            stale = board.take(twin.port->takeWritten());
        }
        QVERIFY(!stale.isEmpty());

        LinkRig rig;
        rig.settings.kind = LinkKind::QBRA;
        QSignalSpy handed(&rig.link, &DeviceLink::messageReceived);
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        rig.link.close();
        rig.port->receive(stale);
        rig.port->takeWritten();
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        rig.port->receive(QByteArray());
        QCOMPARE(rig.link.ConnectionStatus, DeviceLink::linkConnecting);
        QCOMPARE(handed.size(), 0);

        rig.port->receive(board.take(rig.port->takeWritten()));
        QCOMPARE(rig.link.ConnectionStatus, DeviceLink::linkConnected);
    }

    // A request leaves when it is handed over, not at the next turn of the
    // event loop: the reply time-outs run from the send.
    void framesLeaveAtOnce_data()
    {
        QTest::addColumn<LinkKind>("kind");
        QTest::newRow("direct") << LinkKind::Direct;
        QTest::newRow("QBRA") << LinkKind::QBRA;
        QTest::newRow("Valtor") << LinkKind::Valtor;
    }
    void framesLeaveAtOnce()
    {
        QFETCH(LinkKind, kind);
        LinkRig rig;
        rig.settings.kind = kind;
        QVERIFY(rig.link.open(QStringLiteral("ttyUSB0")));
        if (kind != LinkKind::Direct) {
            QVERIFY(!rig.port->writes.isEmpty()); // the first poll
            QCOMPARE(rig.port->flushedWrites, int(rig.port->writes.size()));
            rig.link.timerValtorResponse_Action(); // sent again
        } else {
            rig.link.SendKRVmessage(1, 5, 2, DataBytes{0, 7});
        }
        QVERIFY(!rig.port->writes.isEmpty());
        QCOMPARE(rig.port->flushedWrites, int(rig.port->writes.size()));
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
