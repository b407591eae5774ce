// The KRN window in the program: opened by the main window, sending through
// its link, its watchdog, and closing.
#include "testmain.h"

#include "app/orvanel.h"
#include "app/windowmain.h"
#include "krn/windowkrn.h"
#include "link/direct.h"
#include "mainrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Each test starts a main window with the options chained below, already connected, and opens its
// KRN window, so every test begins with a live window and an idle watchdog.
class TestWindowKrn : public MainWindowTest
{
    Q_OBJECT

    QPointer<windowKRN> krn;

    // Command 20 is set and every other field keeps its default; the tests send it only to trigger
    // a send attempt.
    static KRNmessage versionRequest()
    {
        KRNmessage m;
        m.Command = 20;
        return m;
    }

private slots:
    void init()
    {
        startMain(MainRig::Options().inLanguage(QStringLiteral("EN")).advanced().connected());
        // Drops the bytes written while connecting, so later takeWritten calls see only what the
        // KRN window sends.
        port->takeWritten();
        window->buttonOpenKRN_Action();
        // The main window owns the pointer to its KRN window; the fixture reads it from there
        // instead of creating its own.
        krn = window->KRNwindow;
        QVERIFY(krn);
    }

    void cleanup()
    {
        stopMain();
    }

    void frame()
    {
        QCOMPARE(krn->windowTitle(), QStringLiteral("Orvanel: KRN"));
        // Equal minimum and maximum sizes, together with the missing maximize hint, keep the
        // window fixed at 688 by 415.
        QCOMPARE(krn->minimumSize(), QSize(688, 415));
        QCOMPARE(krn->maximumSize(), QSize(688, 415));
        QVERIFY(!(krn->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!krn->timerKRNresponse->isActive());
        // The watchdog is not running until a message goes out, and its interval is 450 ms.
        QCOMPARE(krn->timerKRNresponse->timer().interval(), 450);
    }

    void languageKeptAsGiven()
    {
        // The code is stored unchanged, even FR, which later gets the English texts.
        krn->SetLanguage(QStringLiteral("FR"));
        QCOMPARE(krn->Language, QStringLiteral("FR"));
        krn->SetLanguage(QStringLiteral("DE"));
        QCOMPARE(krn->Language, QStringLiteral("DE"));
    }

    void sendsToAddressZeroAndArmsTheWatchdog()
    {
        KRNmessage m;
        m.Command = 71;
        m.Length = 2;
        // Length 2 limits the frame to the first two data bytes, so only {3, 4} go out; address 0
        // is used although the message sets no address.
        m.Data = {3, 4, 9, 9, 0, 0, 0, 0};
        krn->SendKRNMessage(m);
        QCOMPARE(port->takeWritten(), DirectFrame::build(0, 71, 2, DataBytes{3, 4}));
        QVERIFY(krn->timerKRNresponse->isActive());
        QVERIFY(krn->timerKRNresponse->timer().isSingleShot());
        QCOMPARE(krn->timerKRNresponse->timer().timerType(), Qt::PreciseTimer);
        // Any message of address 0 stops it.
        port->receive(DirectFrame::build(0, 55, 0, DataBytes{}));
        QVERIFY(!krn->timerKRNresponse->isActive());
    }

    void refusedUnlessLinkConnected_data()
    {
        // A link value of 0 calls Disconnect; any other value is written straight into
        // ConnectionStatus.
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("closed EN") << 0 << "EN" << "There is no connection";
        QTest::newRow("closed NL") << 0 << "NL" << "Er is geen verbinding";
        QTest::newRow("closed DE") << 0 << "DE" << "Es gibt keine Verbindung";
        // Status 1 is not linkConnected, so this send is refused too, and the FR code falls back
        // to the English text.
        QTest::newRow("bus waiting, other code") << 1 << "FR" << "There is no connection";
    }

    void refusedUnlessLinkConnected()
    {
        QFETCH(int, link);
        QFETCH(QString, language);
        QFETCH(QString, text);
        if (link == 0)
            window->Disconnect();
        else
            window->ConnectionStatus = link;
        krn->SetLanguage(language);
        krn->SendKRNMessage(versionRequest());
        // A refusal only raises the box: no beep, nothing written to the port, and no watchdog
        // started.
        QCOMPARE(services->boxes, QStringList{text});
        QCOMPARE(services->beeps, 0);
        QCOMPARE(port->takeWritten(), QByteArray());
        QVERIFY(!krn->timerKRNresponse->isActive());
    }

    void silenceShowsTheBoxOnly_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN") << "EN" << "No response from KRN";
        QTest::newRow("NL") << "NL" << "Geen antwoord van KRN";
        QTest::newRow("DE") << "DE" << "Keine Antwort von KRN";
    }

    void silenceShowsTheBoxOnly()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        krn->SetLanguage(language);
        krn->SendKRNMessage(versionRequest());
        // With a 450 ms watchdog, the box should appear well within the 2000 ms that QTRY waits.
        QTRY_COMPARE_WITH_TIMEOUT(services->boxes.size(), 1, 2000);
        QCOMPARE(services->boxes.first(), text);
        QVERIFY(!krn->timerKRNresponse->isActive());
        // Silence neither drops the main link nor closes the KRN window.
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        QVERIFY(krn->isVisible());
    }

    void closeClearsTheEntry()
    {
        // The main window's entry is cleared at once, but the object is deleted later, which is
        // why the pointer is only polled for null afterwards.
        krn->close();
        QVERIFY(!window->KRNwindow);
        QCOMPARE(port->takeWritten(), QByteArray());
        QTRY_VERIFY(!krn);
    }

    // Closed during an exchange: its watchdog goes with it, later messages are
    // dropped, and the next window starts afresh.
    void closeDuringAnExchange()
    {
        // The lost-focus handler commits address 7 before the read, so the read goes out and arms
        // the watchdog.
        krn->textQBRAaddress->setText(QStringLiteral("7"));
        krn->textQBRAaddress_LostFocus();
        krn->buttonRead_Action();
        QVERIFY(krn->timerKRNresponse->isActive());
        krn->close();
        QTRY_VERIFY(!krn);
        // A reply arriving after the window is gone raises no box.
        port->receive(DirectFrame::build(0, 20, 3, DataBytes{1, 0, 8}));
        QCOMPARE(services->boxes, QStringList());

        window->buttonOpenKRN_Action();
        krn = window->KRNwindow;
        QVERIFY(krn);
        // The reopened window shows address 1 in both fields instead of the 7 entered before.
        QCOMPARE(krn->textQBRAaddress->text(), QStringLiteral("1"));
        QCOMPARE(krn->textQBRAxaddress->text(), QStringLiteral("1"));
        QVERIFY(krn->textSystemVersion->text().isEmpty());
        QVERIFY(!krn->buttonWrite->isEnabled());
        QVERIFY(krn->checkSSU->isHidden());
    }
};

ORVANEL_TEST_MAIN(TestWindowKrn)
#include "tst_windowkrn.moc"
