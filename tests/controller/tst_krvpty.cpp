// The handshake once over a pseudo-terminal with the real serial port: the
// simulated controller on the device side, answering as the real one would and
// from a thread of its own, whatever the program's event loop is busy with.
#include "testmain.h"

#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "simcontroller.h"

#include "controller/krvmessage.h"
#include "link/replywatchdog.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

class TestKrvPty : public QObject
{
    Q_OBJECT

private slots:
    void handshakeAndOrderlyEnd()
    {
        App().Language = QStringLiteral("EN");
        RecordingServices services;
        SimController sim(1); // outlives the device thread that feeds it
        sim.scriptHandshake(6, 3, 1, 4, 12);
        PtyDevice device;
        QVERIFY(device.isValid());
        device.answerFromThread([&sim](const QByteArray &bytes) { return sim.feed(bytes); });

        windowMain main(device.createPort());
        main.show();
        main.timerDevListUpdate_Action();
        QCOMPARE(main.popupDevices->count(), 1);
        main.popupDevices->setCurrentIndex(0);
        main.buttonConnect_Action();
        QPointer<windowKRV> krv = main.KRVwindow[1];
        QVERIFY(krv);

        QTRY_COMPARE_WITH_TIMEOUT(krv->txtPosition->text(), QStringLiteral("12"), 3000);
        QCOMPARE(krv->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(krv->textSystemVersion->text(), QStringLiteral("6.03 Build 1"));
        QCOMPARE(krv->textSensorType->text(), QStringLiteral("KRx"));
        const QList<uint8_t> codes = device.locked([&sim] {
            QList<uint8_t> codes;
            for (const auto &r : sim.requests)
                codes << r.command;
            return codes;
        });
        QCOMPARE(codes, (QList<uint8_t>{20, 26, 1, 61, 3}));
        QCOMPARE(services.boxes, QStringList());

        main.buttonConnect_Action(); // asks window 1 to end in order
        QTRY_COMPARE_WITH_TIMEOUT(main.ConnectionStatus, windowMain::linkDisconnected, 3000);
        QCOMPARE(krv->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(device.locked([&sim] { return sim.requests.last().command; }), uint8_t(2));
        QCOMPARE(services.boxes, QStringList());
        delete krv.data();
    }

    // The program's event loop held up past the reply watchdog, while the
    // controller answers at once: the request left when it was handed over,
    // so its answer is there when the loop runs again.
    void stalledEventLoopKeepsTheConnection()
    {
        App().Language = QStringLiteral("EN");
        RecordingServices services;
        SimController sim(1);
        sim.scriptHandshake(6, 3, 1, 4, 12);
        PtyDevice device;
        QVERIFY(device.isValid());
        device.answerFromThread([&sim](const QByteArray &bytes) { return sim.feed(bytes); });

        windowMain main(device.createPort());
        main.timerDevListUpdate_Action();
        main.popupDevices->setCurrentIndex(0);
        main.buttonConnect_Action();
        QPointer<windowKRV> krv = main.KRVwindow[1];
        QVERIFY(krv);
        QTRY_COMPARE_WITH_TIMEOUT(krv->txtPosition->text(), QStringLiteral("12"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!krv->timerKRVresponse->isActive(), 3000);
        const int asked = device.locked([&sim] { return int(sim.requests.size()); });

        // The loop is held, without running, past the watchdog's interval and
        // until the controller has answered (it answers only what reached it).
        const auto answered = [&] { return device.locked([&sim] { return int(sim.requests.size()); }) > asked; };
        QElapsedTimer held;
        held.start();
        krv->SendKRV(KRVCommand::cmdKRVStatus);
        while (held.elapsed() < 2 * ReplyWatchdog::kIntervalMs || (!answered() && held.elapsed() < 10000))
            QThread::msleep(10);
        QTRY_VERIFY_WITH_TIMEOUT(!krv->timerKRVresponse->isActive(), 3000);
        QCOMPARE(services.boxes, QStringList());
        QCOMPARE(krv->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(main.ConnectionStatus, windowMain::linkConnected);
        QCOMPARE(device.locked([&sim] { return int(sim.requests.size()); }), asked + 1);
        delete krv.data();
    }
};

ORVANEL_TEST_MAIN(TestKrvPty)
#include "tst_krvpty.moc"
