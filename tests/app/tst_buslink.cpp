// The main window's bus links over the fake port: connect, the poll loop with
// dispatch and queued requests, retransmission and the no-response box.
#include "ui/canvas.h"
#include "app/orvanel.h"
#include "ui/updown.h"
#include "app/windowlog.h"
#include "app/windowmain.h"
#include "mainrig.h"
#include "simboard.h"
#include "testbytes.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// BusMode has to be a registered metatype to serve as a QTest data column and to be read with
// QFETCH.
Q_DECLARE_METATYPE(BusMode)

class BusLinkWindowTest : public MainWindowTest
{
    Q_OBJECT

    int handed = 0;

    // Disabled while a bus link is open, so the board address and the link
    // mode cannot change under the poll loop.
    QList<QWidget *> linkControls() const
    {
        return {window->checkQBRA, window->textQBRA, window->updownQBRA, window->checkValtor};
    }

    // This is empty when no log window exists, so tests that never show the log compare against an
    // empty string.
    QString logText() const { return windowLog::existing() ? windowLog::existing()->shownText() : QString(); }

    void connectBus(BusMode mode, const QString &boardText)
    {
        rig->useBus(mode, boardText); // typed, not parsed yet
        rig->listDevices({"ttyS0", "ttyUSB0"});
        // Index 1 picks the second of the two devices listed.
        window->popupDevices->setCurrentIndex(1);
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
    }

    // The board reads what the window wrote and its reply comes back.
    void answer(SimBoard &board) { port->receive(board.take(port->takeWritten())); }

private slots:
    void init()
    {
        // Every test gets a fresh main window in English with message logging off. The count of
        // messages handed on starts again at zero.
        startMain(MainRig::Options().inLanguage("EN").withLogMessages(false));
        handed = 0;
        connect(window, &windowMain::messageHandedOn, this, [this] { ++handed; });
    }
    void cleanup()
    {
        stopMain();
    }

    void connectPollsAndTheFirstReplyEstablishes_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QByteArray>("firstFrame");
        QTest::addColumn<QString>("name");
        QTest::newRow("QBRA") << BusMode::QBRA << bytes({0x43, 0xE0, 0xDD}) << "QBRA";
        QTest::newRow("Valtor") << BusMode::Valtor << bytes({0x68, 0x98}) << "Valtor";
    }
    void connectPollsAndTheFirstReplyEstablishes()
    {
        QFETCH(BusMode, mode);
        QFETCH(QByteArray, firstFrame);
        QFETCH(QString, name);
        App()._ShowLog_Action();
        connectBus(mode, "1");
        // The port is opened with the settings the bus uses: parity setting 1, 19200 baud and 8
        // data bits.
        QCOMPARE(port->openedParity, 1);
        QCOMPARE(port->openedBaud, 19200);
        QCOMPARE(port->openedDataBits, 8);
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnecting);
        QCOMPARE(port->writes.size(), firstFrame.size()); // one write call per byte
        QCOMPARE(port->allWritten(), firstFrame);
        // The reply timer runs from the first poll, so a board that is silent from the start also
        // ends in retransmissions.
        QVERIFY(window->timerValtorResponse->isActive());
        // While the link is open, the device list is frozen: the popup is disabled and its refresh
        // timer is stopped.
        QVERIFY(!window->popupDevices->isEnabled());
        QVERIFY(!window->timerDevListUpdate->isActive());
        QCOMPARE(window->buttonConnect->text(), QString("Disconnect"));
        for (QWidget *w : linkControls())
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(logText(), "(COM) Connecting to " + name + "\n");

        SimBoard board(mode, {1, false});
        answer(board);
        // Only the first reply moves the state to connected and adds the connected line to the
        // log.
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        QCOMPARE(logText(), "(COM) Connecting to " + name + "\n(COM) Connected to " + name + "\n");
        QCOMPARE(board.frames.size(), 1);
        // The reply was followed by a new poll straight away. A new frame carries the other
        // toggle, while a retransmission repeats the frame unchanged.
        answer(board); // the next poll went out at once
        QCOMPARE(board.frames.size(), 2);
        QVERIFY(board.frames[1].toggle != board.frames[0].toggle);
        // A second reply logs nothing more.
        QCOMPARE(logText().count("Connected"), 1);
    }

    // A bus port that cannot be opened leaves the window as it was: no poll,
    // no reply timer, the link controls still usable.
    void busPortThatCannotBeOpened_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::newRow("QBRA") << BusMode::QBRA;
        QTest::newRow("Valtor") << BusMode::Valtor;
    }
    void busPortThatCannotBeOpened()
    {
        QFETCH(BusMode, mode);
        App()._ShowLog_Action();
        // failOpen makes the open fail. The attempt is still made with the bus parity, and it is
        // followed by one beep and one box.
        port->failOpen = true;
        connectBus(mode, "2");
        QCOMPARE(port->openedParity, 1);
        QCOMPARE(services->beeps, 1);
        QCOMPARE(services->boxes, QStringList{"The selected serial device could not be opened."});
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(port->writes.isEmpty());
        QVERIFY(!window->timerValtorResponse->isActive());
        QVERIFY(window->timerDevListUpdate->isActive());
        QVERIFY(window->popupDevices->isEnabled());
        QCOMPARE(window->buttonConnect->text(), QString("Connect"));
        for (QWidget *w : linkControls())
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        // Nothing is logged, not even the connecting line, so that line appears only once the port
        // has opened.
        QCOMPARE(logText(), QString());
    }

    // The connect parses and clamps the board address field as losing the
    // focus would, so no address out of range reaches a frame header.
    void connectClampsTheBoardAddressFirst_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("firstFrame");
        QTest::newRow("0 on QBRA") << BusMode::QBRA << "0" << "1" << bytes({0x43, 0xE0, 0xDD});
        QTest::newRow("40 on QBRA") << BusMode::QBRA << "40" << "16" << bytes({0x7F, 0xE0, 0xA1});
        QTest::newRow("X0 on QBRA") << BusMode::QBRA << "X0" << "X1" << bytes({0x43, 0xF0, 0x80, 0xCD});
        QTest::newRow("X120 on QBRA") << BusMode::QBRA << "X120" << "X96" << bytes({0x43, 0xF0, 0xDF, 0xEE});
    }
    void connectClampsTheBoardAddressFirst()
    {
        QFETCH(BusMode, mode);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, firstFrame);
        connectBus(mode, typed);
        // The field shows the clamped text, and the first frame carries that address, not the
        // typed one.
        QCOMPARE(window->textQBRA->text(), shown);
        QCOMPARE(port->allWritten(), firstFrame);
    }

    void valtorBoardAddressInRequests_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("boardBytes");
        QTest::newRow("plain 40 becomes 32") << "40" << bytes({0x80, 0xFF, 0xE2});
        QTest::newRow("X48") << "X48" << bytes({0x80, 0xE0, 0xF2, 0xAF});
        QTest::newRow("X96") << "X96" << bytes({0x80, 0xF0, 0xF2, 0xAF});
    }
    void valtorBoardAddressInRequests()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, boardBytes);
        connectBus(BusMode::Valtor, typed);
        // The simulated board uses the address the window settled on after clamping.
        const BoardAddress board = window->boardAddress();
        SimBoard sim(BusMode::Valtor, board);
        // The message is queued and goes out in the frame that follows the board's reply to the
        // first poll.
        window->link().SendKRVmessage(1, 20, 0, {});
        answer(sim);
        // answer took the poll, so what is written now is the request frame. Its bytes after the
        // first must match the board bytes of the row.
        QCOMPARE(port->takeWritten().mid(1, boardBytes.size()), boardBytes);
    }

    void messagesAreLoggedAndQueuedThenSentOnePerFrame()
    {
        App()._ShowLog_Action();
        connectBus(BusMode::QBRA, "2");
        port->takeWritten();
        window->link().SendKRVmessage(1, 20, 0, {});
        window->link().SendKRVmessage(3, 5, 2, {1, 10});
        // Both messages are logged as soon as they are queued, before either one goes out.
        QVERIFY(logText().contains("-> (KRV1) C:020  L:000  \n-> (KRV3) C:005  L:002  D:001  010  \n"));
        QCOMPARE(port->writes.size(), 3); // nothing written while queued

        SimBoard board(BusMode::QBRA, {2, false});
        // The board reads the first poll and replies with no device message. From here each
        // request needs its own reply before the next one goes out.
        board.take(port->allWritten());
        port->receive(board.replyTo(board.frames.last(), std::nullopt));
        const QByteArray second = port->takeWritten();
        // The second frame carries the first queued request.
        QCOMPARE(second, bytes({0x07, 0xE2, 0x91, 0x94, 0xF2}));
        port->receive(board.take(second));
        answer(board);
        // Requests leave in the order they were queued, so the third frame holds the second one.
        QCOMPARE(int(board.frames.last().request.Address), 3);
        QCOMPARE(int(board.frames.last().request.Command), 5);
        // With the queue empty, the loop falls back to polling.
        answer(board);
        QVERIFY(board.frames.last().poll);
    }

    // A reply handed to a window that sends a request while handling it has
    // that request in the very next frame.
    void requestSentWhileHandlingAReplyGoesInTheNextFrame()
    {
        connectBus(BusMode::Valtor, "3");
        window->textKRVaddress->setText("1");
        // A controller window for address 1 is opened before the device message arrives.
        window->buttonOpenKRV_Action();
        SimBoard board(BusMode::Valtor, {3, false});
        answer(board);
        // This second handler runs while the reply is being handled and queues a request from
        // inside it.
        connect(window, &windowMain::messageHandedOn, this,
                [this](uint8_t address, uint8_t command) {
                    if (command == 120)
                        window->link().SendKRVmessage(address, 121, 1, {7});
                });
        // The board sends the device message in its next reply, and the window hands it on once.
        board.sendFromDevice(1, 120, {});
        answer(board);
        QCOMPARE(handed, 1);
        // The frame after that reply already holds the request instead of a poll.
        answer(board);
        QCOMPARE(int(board.frames.last().request.Command), 121);
        QCOMPARE(int(board.frames.last().request.Data[0]), 7);
    }

    void silenceEndsWithTheNoResponseBox_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption"); // of the connect button after the disconnect
        QTest::newRow("QBRA, English") << BusMode::QBRA << "EN" << "No response from QBRA" << "Connect";
        QTest::newRow("QBRA, Dutch") << BusMode::QBRA << "NL" << "Geen antwoord van QBRA" << "Verbinden";
        QTest::newRow("Valtor, German") << BusMode::Valtor << "DE" << "Keine Antwort von VALTOR" << "Verbinden";
        QTest::newRow("Valtor, other code") << BusMode::Valtor << "FR" << "No response from VALTOR" << "Disconnect";
    }
    void silenceEndsWithTheNoResponseBox()
    {
        QFETCH(BusMode, mode);
        QFETCH(QString, language);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        App()._ShowLog_Action();
        connectBus(mode, "1");
        // The language is set after connecting, so only the box and the button caption can follow
        // it. The retransmit lines are checked with the same text in every row.
        App().Language = language;
        // This is the first poll, which each retransmission must repeat byte for byte.
        const QByteArray frame = port->takeWritten();
        const QString name = mode == BusMode::Valtor ? "VALTOR" : "QBRA";
        // Each of three timeouts resends the frame, keeps the timer running and logs its count.
        for (int i = 1; i <= 3; ++i) {
            window->link().timerValtorResponse_Action();
            QCOMPARE(port->takeWritten(), frame);
            QVERIFY(window->timerValtorResponse->isActive());
            QVERIFY(logText().endsWith("(COM) " + name + " Retransmit" + QString::number(i) + "\n"));
        }
        QVERIFY(services->boxes.isEmpty());
        bool openDuringBox = false;
        // duringBox runs while the box is up and records whether the port is still open at that
        // moment.
        services->duringBox = [&] { openDuringBox = port->isOpen(); };
        // The fourth timeout without a reply gives up.
        window->link().timerValtorResponse_Action();
        QCOMPARE(services->boxes, QStringList{box});
        QVERIFY(openDuringBox); // the disconnect comes after the box
        QVERIFY(!port->isOpen());
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!window->timerValtorResponse->isActive());
        QVERIFY(logText().endsWith("(COM) Disconnected\n"));
        for (QWidget *w : linkControls())
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(window->popupDevices->isEnabled());
        QVERIFY(window->timerDevListUpdate->isActive());
        QCOMPARE(window->buttonConnect->text(), caption);
        // Nothing is written after the disconnect.
        QVERIFY(port->takeWritten().isEmpty());
    }

    // A reply that arrives while the no-response box is up must not restart
    // polling behind it, nor raise a second box.
    void lateReplyDuringTheBoxSendsNothing()
    {
        connectBus(BusMode::QBRA, "1");
        SimBoard board(BusMode::QBRA, {1, false});
        // The board's reply to the first poll is made now but held back.
        const QByteArray late = board.take(port->takeWritten());
        for (int i = 0; i < 3; ++i)
            window->link().timerValtorResponse_Action();
        // This drops the three retransmissions.
        port->takeWritten();
        // While the box is up, the late reply arrives and the timer fires once more.
        services->duringBox = [&] {
            port->receive(late);
            window->link().timerValtorResponse_Action();
        };
        window->link().timerValtorResponse_Action();
        QCOMPARE(services->boxes.size(), 1);
        QVERIFY(port->takeWritten().isEmpty());
        QCOMPARE(window->ConnectionStatus, windowMain::linkDisconnected);

        // The next connect starts afresh.
        services->duringBox = nullptr;
        QTest::mouseClick(window->buttonConnect, Qt::LeftButton);
        // The new link's first frame is checked byte for byte.
        QCOMPARE(port->takeWritten(), bytes({0x03, 0xE0, 0x9D}));
    }

    void replyToARetransmissionRestartsTheCount()
    {
        App()._ShowLog_Action();
        connectBus(BusMode::QBRA, "1");
        SimBoard board(BusMode::QBRA, {1, false});
        // One retransmission is sent, then a reply comes, and that reply makes the link connected.
        window->link().timerValtorResponse_Action();
        answer(board);
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        // The next timeout is counted from one again, not from two.
        window->link().timerValtorResponse_Action();
        QVERIFY(logText().endsWith("(COM) QBRA Retransmit1\n"));
    }

    void clearToSendIsShownAtEachBusFrame()
    {
        // Clear-to-send is off when the link opens, so the warning label shows and the canvas is
        // hidden.
        port->cts = false;
        connectBus(BusMode::QBRA, "1");
        QVERIFY(!window->labelNoCTS->isHidden());
        QVERIFY(window->canvasHOLK->isHidden());
        port->cts = true;
        // The timeout writes a retransmission; that frame reads clear-to-send again and hides the
        // label.
        window->link().timerValtorResponse_Action();
        QVERIFY(window->labelNoCTS->isHidden());
    }

    // Standard mode while a Valtor link is open clears both boxes: the link
    // runs out through the time-out, which now names QBRA, and sends are
    // direct frames.
    void standardModeDuringABusLink()
    {
        connectBus(BusMode::Valtor, "1");
        SimBoard board(BusMode::Valtor, {1, false});
        answer(board);
        // Standard mode leaves the link connected.
        window->StandardMode();
        QVERIFY(!window->checkQBRA->isChecked());
        QVERIFY(!window->checkValtor->isChecked());
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        port->takeWritten();
        window->link().SendKRVmessage(1, 20, 0, {});
        // A send now writes a direct frame at once, without waiting behind a reply.
        QCOMPARE(port->takeWritten(), bytes({0xC1, 0x14, 0x00, 0x55}));
        // Three retransmissions and a fourth timeout follow, and the box names QBRA even though
        // the link was opened as Valtor.
        for (int i = 0; i < 4; ++i)
            window->link().timerValtorResponse_Action();
        QCOMPARE(services->boxes, QStringList{"No response from QBRA"});
    }
};

ORVANEL_TEST_MAIN(BusLinkWindowTest)
#include "tst_buslink.moc"
