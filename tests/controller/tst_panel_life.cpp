// A controller window's life: the on/off button, address programming, closing,
// and the jog-button class.
#include "testmain.h"
#include "tst_panelrig.h"

#include "ui/updown.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

class PanelLifeTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the caption and state label expected while the window is on (connecting
    // through disconnecting) and while it is off, in one language.
    void onOffButton_data()
    {
        // The language column is passed to SetLanguage on the window itself, not to the
        // application settings.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("onCaption");
        QTest::addColumn<QString>("onState");
        QTest::addColumn<QString>("offCaption");
        QTest::addColumn<QString>("offState");
        QTest::newRow("EN") << "EN" << "Turn OFF" << "System On" << "Turn ON" << "System Off";
        QTest::newRow("NL") << "NL" << "Zet UIT" << "Systeem Aan" << "Zet AAN" << "Systeem Uit";
        QTest::newRow("DE") << "DE" << "AUS schalten" << "System Ein" << "EIN schalten" << "System Aus";
    }
    void onOffButton()
    {
        QFETCH(QString, language);
        QFETCH(QString, onCaption);
        QFETCH(QString, onState);
        QFETCH(QString, offCaption);
        QFETCH(QString, offState);
        PanelRig rig;
        windowKRV *w = rig.w;
        w->SetLanguage(language);
        QVERIFY(!w->buttonConnect->isHidden()); // Advanced mode shows it
        // Queues the simulated controller's handshake replies. Replies stay pending until the test
        // flushes them, which is what lets the test click again before any reply arrives.
        rig.sim.scriptHandshake(6, 3, 0, 1, 12);

        // The first click starts connecting. The on captions show at once, and command 20 goes out
        // before any reply.
        w->buttonConnect->click();
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnecting));
        QCOMPARE(w->buttonConnect->text(), onCaption);
        QCOMPARE(w->labelState->text(), onState);
        QCOMPARE(rig.port->takeWritten(), rig.frame(20));
        w->buttonConnect->click(); // before the reply: nothing
        QVERIFY(rig.port->takeWritten().isEmpty());
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnecting));

        // Each flush can make the window send further requests whose replies queue again, so
        // flushing repeats until flush returns false.
        while (rig.sim.flush()) {
        }
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        // Discards the handshake traffic so the next comparison sees only the disconnect request.
        rig.port->takeWritten();

        // Clicking while connected sends command 2 and enters the disconnecting state.
        w->buttonConnect->click();
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connDisconnecting));
        QCOMPARE(rig.port->takeWritten(), rig.frame(2));
        QCOMPARE(w->buttonConnect->text(), onCaption); // until the reply
        // A click while disconnecting sends nothing and changes nothing.
        w->buttonConnect->click();
        QVERIFY(rig.port->takeWritten().isEmpty());

        // One flush delivers the reply to command 2, which ends the connection and switches every
        // text to the off captions.
        rig.sim.flush();
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(w->buttonConnect->text(), offCaption);
        QCOMPARE(w->labelState->text(), offState);
        // The window tells the port; the main window keeps its link in Advanced mode.
        QCOMPARE(rig.port->disconnects, std::vector<uint8_t>{1});
        // A normal turn-off raises no message box.
        QVERIFY(rig.services.boxes.isEmpty());
    }

    // Rows give a start address, the arrow presses ('u' up, 'd' down) and the expected text. The
    // field stays within 1 to 7: from 5, four ups stop at 7.
    void addressArrows_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up") << 1 << "u" << "2";
        QTest::newRow("up twice") << 1 << "uu" << "3";
        QTest::newRow("down") << 5 << "d" << "4";
        QTest::newRow("down on 1 stays") << 1 << "d" << "1";
        QTest::newRow("up on 7 stays") << 7 << "u" << "7";
        QTest::newRow("up to the top and past") << 5 << "uuuu" << "7";
    }
    void addressArrows()
    {
        QFETCH(int, address);
        QFETCH(QString, presses);
        QFETCH(QString, shown);
        // The rig is built at the row's address, so the field starts at that value.
        PanelRig rig(static_cast<uint8_t>(address));
        windowKRV *w = rig.w;
        // The Program button starts hidden and only an arrow press shows it.
        QVERIFY(w->buttonSetKRVaddress->isHidden());
        // Each character clicks one arrow; any character other than 'u' clicks down.
        for (QChar press : presses)
            (press == QLatin1Char('u') ? w->updownKRVaddress->upArrow() : w->updownKRVaddress->downArrow())->click();
        QCOMPARE(w->textKRVaddress->text(), shown);
        QVERIFY(!w->buttonSetKRVaddress->isHidden()); // shown whatever the connection state
        // The arrows only change the field; nothing goes to the port.
        QVERIFY(rig.port->takeWritten().isEmpty());
    }

    // The notice follows App().Language, which the test sets after connecting without calling
    // SetLanguage on the window.
    void addressProgramming_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("EN") << "EN"
                            << "The KRV address has been set to 3\nAttention:\n"
                               "The new address becomes active only after resetting the KRV\n"
                               "Orvanel continues to communicate at the old address until the connection is dropped";
        QTest::newRow("NL") << "NL"
                            << "Het KRV adres is ingesteld op 3\nLet op:\n"
                               "Het nieuwe adres wordt pas actief na reset van de KRV\n"
                               "Orvanel blijft communiceren op het oude adres totdat de verbinding wordt verbroken";
        QTest::newRow("DE") << "DE"
                            << "Die KRV Adresse wurde eingestellt auf 3\nHinweis:\n"
                               "Die neue Adresse wird erst nach dem Reset des KRV aktiv\n"
                               "Orvanel kommuniziert weiterhin unter der alten Adresse, bis die Verbindung "
                               "unterbrochen wird";
    }
    void addressProgramming()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        PanelRig rig;
        windowKRV *w = rig.w;
        // Programming is tested on a live connection at address 1.
        QVERIFY(rig.connect());
        App().Language = language;
        // The controller's answer to command 90 carries the data byte 3.
        rig.sim.answer(90, {SimController::reply(90, {3})});
        // Two ups take the field from 1 to 3.
        w->updownKRVaddress->upArrow()->click();
        w->updownKRVaddress->upArrow()->click();
        // Program sends command 90 with the field's value as data, still addressed to the old
        // address 1.
        w->buttonSetKRVaddress->click();
        QCOMPARE(rig.port->takeWritten(), rig.frame(90, {3}));
        rig.sim.flush();
        // Exactly one box is shown, with the localized notice.
        QCOMPARE(rig.services.boxes, QStringList{notice});

        // The window keeps its address and title.
        QCOMPARE(w->KRVaddress, qint64(1));
        QCOMPARE(w->windowTitle(), QStringLiteral("Orvanel: KRV 1"));
        QCOMPARE(w->textKRVaddress->text(), QStringLiteral("3"));
        QVERIFY(!w->buttonSetKRVaddress->isHidden());
        w->buttonStop->click();
        QCOMPARE(rig.port->takeWritten(), rig.frame(8, {2, 0})); // still to address 1

        // Only the end of the connection hides the Program button.
        rig.sim.flush();
        // The flush above delivers whatever the controller has queued, so the turn-off that
        // follows is answered by the next flush.
        w->buttonConnect->click();
        rig.sim.flush();
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        QVERIFY(w->buttonSetKRVaddress->isHidden());
    }

    // The jog button keeps the index it was built with. Each press and release emits one signal
    // carrying x then y in the button's own coordinates.
    void jogButtonCarriesItsIndex()
    {
        buttonKRxRotateClass button(6);
        QCOMPARE(button.Index, 6);
        // Gives the button a size so the points (5, 7) and (6, 8) lie inside it.
        button.resize(40, 22);
        QSignalSpy down(&button, &buttonKRxRotateClass::mouseDown);
        QSignalSpy up(&button, &buttonKRxRotateClass::mouseUp);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 7));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(6, 8));
        QCOMPARE(down.count(), 1);
        QCOMPARE(down.first(), (QList<QVariant>{5, 7}));
        QCOMPARE(up.count(), 1);
        QCOMPARE(up.first(), (QList<QVariant>{6, 8}));
    }

    // Slots 1 to 3 hold the left-pointing captions and slots 5 to 7 the right-pointing ones, with
    // one more arrow for each step away from slot 4.
    void windowHoldsTheSixJogButtons()
    {
        PanelRig rig;
        const QList<std::pair<int, QString>> expected{{1, "<"}, {2, "<<"}, {3, "<<<"}, {5, ">"}, {6, ">>"}, {7, ">>>"}};
        for (const auto &[index, caption] : expected) {
            buttonKRxRotateClass *member = rig.w->buttonKRxRotate[index];
            QVERIFY(member);
            QCOMPARE(member->Index, index);
            QCOMPARE(member->text(), caption);
        }
        // Slots 0 and 4 hold no button.
        QVERIFY(!rig.w->buttonKRxRotate[0]);
        QVERIFY(!rig.w->buttonKRxRotate[4]);
    }
    // A window taken through a connection and back by Reset() cannot be told
    // from a fresh one: properties, controls and timers.
    void resetEqualsAFreshWindow()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        QVERIFY(rig.connect(4)); // the angle sensor: other pages and rows
        // Starts the sensor test so its timer is running when Reset is called.
        w->buttonTestSensors->click();
        rig.receive(11, {1});        // polarity crossed: another icon
        rig.receive(10, {1, 30, 0}); // turning
        // Changes the target text and the language so that Reset must also restore controls and
        // the title.
        w->txtTarget->setText(QStringLiteral("17"));
        w->SetLanguage(QStringLiteral("DE"));
        // SendKRV starts the response watchdog, which the next line confirms.
        w->SendKRV(3);
        QVERIFY(w->timerKRVresponse->isActive());

        // The window built next with default construction is the reference for everything Reset
        // must restore.
        w->Reset();
        windowKRV fresh;
        // Both are cast to windowKRVProperties so that operator== compares only the property part,
        // not the widgets.
        QCOMPARE(static_cast<const windowKRVProperties &>(*w) == static_cast<const windowKRVProperties &>(fresh), true);
        QCOMPARE(w->KRxInstelFase(), fresh.KRxInstelFase());
        QCOMPARE(w->windowTitle(), fresh.windowTitle());
        // WidgetStates::capture snapshots each window's controls so the two can be compared.
        QVERIFY(WidgetStates::capture(w) == WidgetStates::capture(&fresh));
        // Reset must leave all three timers stopped.
        QVERIFY(!w->timerKRVresponse->isActive());
        QVERIFY(!w->timerTestSensors->isActive());
        QVERIFY(!w->timerIcon->isActive());
    }

};

ORVANEL_TEST_MAIN(PanelLifeTest)
#include "tst_panel_life.moc"
