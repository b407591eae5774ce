// The controller handshake over a QBRA board and over the Valtor bus: a
// simulated controller behind a simulated board, the main window polling.
#include "app/orvanel.h"
#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "mainrig.h"
#include "simboard.h"
#include "simcontroller.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

Q_DECLARE_METATYPE(BusMode)

class BusHandshakeTest : public MainWindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        startMain(MainRig::Options().inLanguage("EN").withLogMessages(false));
    }
    void cleanup()
    {
        stopMain();
    }

    void handshake_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QString>("boardText");
        QTest::newRow("QBRA board 2") << BusMode::QBRA << "2";
        QTest::newRow("QBRA board X50") << BusMode::QBRA << "X50";
        QTest::newRow("Valtor board 20") << BusMode::Valtor << "20";
        QTest::newRow("Valtor board X96") << BusMode::Valtor << "X96";
    }
    void handshake()
    {
        QFETCH(BusMode, mode);
        QFETCH(QString, boardText);

        rig->useBus(mode, boardText);
        rig->connectLink({"ttyFAKE0"});

        SimBoard board(mode, window->boardAddress());
        SimController controller(1);
        controller.scriptHandshake(6, 3, 0, 1, 9);
        board.onRequest = [&](const structKRVmessage &request) {
            SimController::Message m{request.Address, request.Command, request.Length, request.Data};
            for (const SimController::Message &reply : controller.handle(m)) {
                structKRVmessage out{reply.address, reply.command, reply.length, reply.data};
                board.sendFromDevice(out);
            }
        };
        // One poll cycle: the board reads the frame written and answers it.
        auto cycle = [&] { port->receive(board.take(port->takeWritten())); };
        cycle();
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);

        window->textKRVaddress->setText("1");
        window->buttonOpenKRV_Action();
        windowKRV *krv = window->KRVwindow[1];
        QVERIFY(krv);
        krv->Connect(); // what its own connect button does in Advanced mode

        for (int i = 0; i < 40 && krv->txtPosition->text() != QLatin1String("09"); ++i)
            cycle();
        QCOMPARE(krv->ConnectionStatus, qint64(windowKRV::connConnected));
        QCOMPARE(krv->SensorType, qint64(1));
        QCOMPARE(krv->txtPosition->text(), QString("09"));
        QVERIFY(!krv->textSystemVersion->text().isEmpty());
        QList<int> codes;
        for (const auto &r : controller.requests)
            codes << r.command;
        QCOMPARE(codes.mid(0, 5), (QList<int>{20, 26, 1, 61, 3}));
        for (const auto &r : controller.requests)
            QCOMPARE(int(r.address), 1);
        // Every answer came in time: nothing is pending, nothing was shown.
        QVERIFY(!krv->timerKRVresponse->isActive());
        QVERIFY(services->boxes.isEmpty());
        // The loop goes on polling.
        cycle();
        QVERIFY(board.frames.last().poll);
        QVERIFY(window->timerValtorResponse->isActive());
    }
};

ORVANEL_TEST_MAIN(BusHandshakeTest)
#include "tst_buslink_handshake.moc"
