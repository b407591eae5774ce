// End to end over a pseudo-terminal with real timers: the real serial port on
// the program's side, a simulated board on the other. The board answers for a
// while, then falls silent: four transmissions of the last frame, then the
// no-response box and the disconnect.
#include "app/orvanel.h"
#include "app/windowlog.h"
#include "app/windowmain.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "simboard.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

Q_DECLARE_METATYPE(BusMode)

class BusPtyTest : public QObject
{
    Q_OBJECT

private slots:
    void pollsThenGivesUpOnSilence_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("QBRA") << BusMode::QBRA << "QBRA";
        QTest::newRow("Valtor") << BusMode::Valtor << "VALTOR";
    }
    void pollsThenGivesUpOnSilence()
    {
        QFETCH(BusMode, mode);
        QFETCH(QString, name);
        App().Language = "EN";
        App().LogMessages = false;
        App()._ShowLog_Action();
        RecordingServices services;
        PtyDevice device;
        QVERIFY(device.isValid());
        windowMain window(device.createPort());
        window.AdvancedMode();
        window.checkQBRA->setChecked(true);
        window.checkValtor->setChecked(mode == BusMode::Valtor);
        window.textQBRA->setText("5");
        window.timerDevListUpdate_Action();
        window.popupDevices->setCurrentIndex(0);

        SimBoard board(mode, {5, false});
        QElapsedTimer clock;
        QList<qint64> frameTimes;
        device.onReceive = [&](const QByteArray &bytes) {
            const qsizetype before = board.frames.size();
            const QByteArray reply = board.take(bytes);
            for (qsizetype i = before; i < board.frames.size(); ++i)
                frameTimes << clock.elapsed();
            if (!reply.isEmpty())
                device.write(reply);
        };
        clock.start();
        window.buttonConnect_Action();
        QVERIFY(services.boxes.isEmpty());
        QCOMPARE(window.ConnectionStatus, windowMain::linkConnecting);

        // A device message comes through the board and the window queues a request.
        QTRY_COMPARE_WITH_TIMEOUT(window.ConnectionStatus, windowMain::linkConnected, 3000);
        board.sendFromDevice(2, 20, {6, 2, 1});
        QTRY_COMPARE_WITH_TIMEOUT(window.inKRVmessage.Command, uint8_t(20), 3000);
        QCOMPARE(window.inKRVmessage.Address, uint8_t(2));
        QCOMPARE(window.inKRVmessage.Length, uint8_t(3));
        window.SendKRVmessage(2, 36, 1, DataBytes{10});
        const auto requestSeen = [&] {
            for (const SimBoard::Frame &f : board.frames)
                if (!f.poll && f.request.Command == 36 && f.request.Data[0] == 10)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(requestSeen(), 3000);

        // Silence.
        board.answering = false;
        QTRY_COMPARE_WITH_TIMEOUT(services.boxes.size(), 1, 5000);
        QCOMPARE(services.boxes.first(), "No response from " + name);
        QCOMPARE(window.ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!window.serialComm->isOpen());

        const qsizetype n = board.frames.size();
        QVERIFY(n >= 4);
        for (qsizetype i = n - 3; i < n; ++i) {
            QCOMPARE(board.frames[i].wire, board.frames[n - 4].wire); // the same frame, the same toggle
            QVERIFY2(frameTimes[i] - frameTimes[i - 1] >= 50, "a pause between transmissions, not an immediate resend");
        }
        const QString log = windowLog::existing()->shownText();
        const QString retransmits = "(COM) " + name + " Retransmit1\n(COM) " + name + " Retransmit2\n(COM) " + name
                                    + " Retransmit3\n(COM) Disconnected\n";
        QVERIFY2(log.endsWith(retransmits), qPrintable(log.right(200)));
        windowLog::existing()->close();
    }
};

ORVANEL_TEST_MAIN(BusPtyTest)
#include "tst_buslink_pty.moc"
