// Opening, placing, re-showing and closing the device windows from the main
// window, in Advanced mode and through the Standard-mode connect.
#include "testmain.h"

#include "app/mainmenubar.h"
#include "app/orvanel.h"
#include "app/windowlog.h"
#include "ui/updown.h"
#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"
#include "link/direct.h"
#include "mainrig.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

// Each test starts an English main window in Advanced mode and stops it afterwards; the helpers
// below connect the link, open a controller window the way a user does, and compute where device
// windows are expected to appear.
class TestDeviceWindows : public MainWindowTest
{
    Q_OBJECT

    void connectLink()
    {
        rig->connectLink();
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        // Drops the bytes written while connecting, so later checks see only what the test itself
        // causes.
        port->takeWritten();
    }

    // Types the address into the main window's field and clicks Open; the returned table entry is
    // null when nothing opened.
    windowKRV *openKRV(int address)
    {
        window->textKRVaddress->setText(QString::number(address));
        QTest::mouseClick(window->buttonOpenKRV, Qt::LeftButton);
        return window->KRVwindow[address].data();
    }

    // Device windows open with their frame's top-left at the main window's left edge, 30 pixels
    // below its frame; bottom() is the last pixel row, hence the +1. Example: a frame ending at
    // row 299 gives y = 330.
    QPoint expectedPlace() const
    {
        const QRect frame = window->frameGeometry();
        return {frame.left(), frame.bottom() + 1 + 30};
    }

private slots:
    void init()
    {
        startMain(MainRig::Options().inLanguage(QStringLiteral("EN")).advanced());
    }

    void cleanup() { stopMain(); }

    void openControllerWindow_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("language");
        // One row per address from 1 to 7, with the language chosen by a % 3: address 1 gets NL, 2
        // gets DE and 3 gets EN, and the cycle repeats.
        for (int a = 1; a <= 7; ++a)
            QTest::newRow(qPrintable(QString::number(a))) << a << QStringList{"EN", "NL", "DE"}.at(a % 3);
    }

    void openControllerWindow()
    {
        QFETCH(int, address);
        QFETCH(QString, language);
        App().Language = language;
        connectLink();
        windowKRV *w = openKRV(address);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Orvanel: KRV %1").arg(address));
        QCOMPARE(w->KRVaddress, qint64(address));
        QCOMPARE(w->textKRVaddress->text(), QString::number(address));
        QCOMPARE(w->Language, language);
        QCOMPARE(w->frameGeometry().topLeft(), expectedPlace());
        QVERIFY(!w->buttonConnect->isHidden());
        QVERIFY(!w->updownKRVaddress->isHidden());
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connOff));
        // Only the address just opened has a table entry.
        for (int other = 1; other <= 7; ++other)
            QCOMPARE(bool(window->KRVwindow[other]), other == address);
        QCOMPARE(port->takeWritten(), QByteArray()); // opening sends nothing
    }

    // The field is read as a number cut to a whole one; a number far out of
    // range opens nothing (its conversion to int is checked first).
    void addressFieldOutOfRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("opened");
        // The text is read as a number and cut to a whole one, so 7.9 opens window 7.
        QTest::newRow("fraction") << "7.9" << 7;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("eight") << "8" << 0;
        QTest::newRow("beyond int") << "99999999999999999999" << 0;
        QTest::newRow("below int") << "-99999999999999999999" << 0;
        // One past the largest int: the range check on the int conversion rejects it, so nothing
        // opens.
        QTest::newRow("beyond int by one") << "2147483648" << 0;
    }
    void addressFieldOutOfRange()
    {
        QFETCH(QString, text);
        QFETCH(int, opened);
        window->textKRVaddress->setText(text);
        window->buttonOpenKRV_Action();
        for (int address = 1; address <= 7; ++address)
            QCOMPARE(bool(window->KRVwindow[address]), address == opened);
    }

    // Runs without connecting the link; the window's position, language and visible Connect button
    // must survive a second press on Open.
    void secondPressShowsTheSameWindowWhereItIs()
    {
        windowKRV *w = openKRV(3);
        w->move(w->pos() + QPoint(50, 20));
        const QPoint moved = w->pos();
        w->SetWorkingMode(false);
        w->SetLanguage(QStringLiteral("DE"));
        QCOMPARE(openKRV(3), w);
        QCOMPARE(w->pos(), moved);
        QCOMPARE(w->Language, QStringLiteral("DE"));
        QVERIFY(!w->buttonConnect->isHidden());
    }

    void closingClearsTheEntryAndSendsNothing()
    {
        connectLink();
        QPointer<windowKRV> w = openKRV(4);
        w->buttonConnect_Action(); // whatever it does, the close afterwards sends nothing
        // The status is forced to connected, so the close below happens in that state and must
        // still write nothing.
        w->ConnectionStatus = windowKRV::connConnected;
        port->takeWritten();
        w->close();
        QVERIFY(!window->KRVwindow[4]);
        QCOMPARE(port->takeWritten(), QByteArray());
        QVERIFY(port->isOpen());
        QCOMPARE(window->ConnectionStatus, windowMain::linkConnected);
        // The QPointer only becomes null once the deferred delete has run, so the check polls.
        QTRY_VERIFY(!w); // deleted, with its timers
        // A message for the closed address is dropped.
        port->receive(DirectFrame::build(4, 20, 3, DataBytes{6, 0, 0}));
        QCOMPARE(services->boxes, QStringList());

        // Reopening address 4 gives a fresh window that is off and sits at the default place
        // rather than the old one.
        windowKRV *again = openKRV(4);
        QVERIFY(again);
        QCOMPARE(again->ConnectionStatus, qint64(windowKRV::connOff));
        QCOMPARE(again->buttonConnect->text(), QStringLiteral("Turn ON"));
        QCOMPARE(again->frameGeometry().topLeft(), expectedPlace());
    }

    // A Standard-mode connect creates window 1 with its Connect button hidden; Advanced mode must
    // reuse that window for address 1 and show the button again.
    void advancedAddressOneTakesOverTheStandardWindow()
    {
        window->StandardMode();
        connectLink();
        window->ModeBasic = true;
        QPointer<windowKRV> first = window->KRVwindow[1];
        QVERIFY(first);
        QVERIFY(first->buttonConnect->isHidden());
        window->AdvancedMode();
        QCOMPARE(openKRV(1), first.data());
        QVERIFY(!first->buttonConnect->isHidden());
    }

    // The KRN window: a second press returns the same window at its moved position and
    // un-minimised, writes nothing, and a close clears the main window's pointer.
    void openKrnWindow()
    {
        App().Language = QStringLiteral("NL");
        connectLink();
        QTest::mouseClick(window->buttonOpenKRN, Qt::LeftButton);
        QPointer<windowKRN> krn = window->KRNwindow;
        QVERIFY(krn);
        QVERIFY(krn->isVisible());
        QCOMPARE(krn->windowTitle(), QStringLiteral("Orvanel: KRN"));
        QCOMPARE(krn->size(), QSize(688, 415));
        QCOMPARE(krn->Language, QStringLiteral("NL"));
        QCOMPARE(krn->frameGeometry().topLeft(), expectedPlace());
        krn->move(krn->pos() + QPoint(10, 10));
        const QPoint moved = krn->pos();
        krn->setWindowState(Qt::WindowMinimized);
        QTest::mouseClick(window->buttonOpenKRN, Qt::LeftButton);
        QCOMPARE(window->KRNwindow.data(), krn.data());
        QCOMPARE(krn->pos(), moved);
        QVERIFY(!(krn->windowState() & Qt::WindowMinimized));
        QCOMPARE(port->takeWritten(), QByteArray());
        krn->close();
        QVERIFY(!window->KRNwindow);
        QTRY_VERIFY(!krn);
    }

    // Show brings each window to the front with the keyboard: when it opens,
    // and again when it is asked for after the user minimised it and went
    // back to the main window.
    void shownWindowsComeToTheFront_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("controller window") << "KRV";
        QTest::newRow("KRN window") << "KRN";
        QTest::newRow("log window") << "Log";
    }
    void shownWindowsComeToTheFront()
    {
        QFETCH(QString, which);
        QApplication::setActiveWindow(window);
        // Without window activation the focus checks below cannot pass, so the test is skipped.
        if (!QTest::qWaitForWindowActive(window))
            QSKIP("This platform gives windows no activation.");
        connectLink();
        // Opens the chosen window, or shows it again; it is called twice so the second call can be
        // checked to return the same widget.
        const auto show = [&]() -> QWidget * {
            if (which == QLatin1String("KRV"))
                return openKRV(3);
            if (which == QLatin1String("KRN")) {
                QTest::mouseClick(window->buttonOpenKRN, Qt::LeftButton);
                return window->KRNwindow.data();
            }
            MainMenuBar::instance()->ShowLog->trigger();
            return windowLog::existing();
        };
        QPointer<QWidget> shown = show();
        QVERIFY(shown);
        QTRY_VERIFY(shown->isActiveWindow());

        // The window is minimised and the main window reactivated, so the second show must both
        // restore the window and bring it to the front.
        shown->setWindowState(shown->windowState() | Qt::WindowMinimized);
        QApplication::setActiveWindow(window);
        QTRY_VERIFY(window->isActiveWindow());
        QVERIFY(shown->isMinimized());
        QCOMPARE(show(), shown.data());
        QVERIFY(!shown->isMinimized());
        QTRY_VERIFY(shown->isActiveWindow());
    }

    void closingTheMainWindowClosesEveryDeviceWindow()
    {
        connectLink();
        QPointer<windowKRV> two = openKRV(2);
        QPointer<windowKRV> five = openKRV(5);
        // Window 2 is forced to connected, yet closing the main window must still write nothing.
        two->ConnectionStatus = windowKRV::connConnected;
        QTest::mouseClick(window->buttonOpenKRN, Qt::LeftButton);
        QPointer<windowKRN> krn = window->KRNwindow;
        window->close();
        QVERIFY(!window->KRVwindow[2]);
        QVERIFY(!window->KRVwindow[5]);
        QVERIFY(!window->KRNwindow);
        QCOMPARE(port->takeWritten(), QByteArray());
        // Every device window is deleted later, not at once, so the check polls until all three
        // pointers are null.
        QTRY_VERIFY(!two && !five && !krn);
    }
};

ORVANEL_TEST_MAIN(TestDeviceWindows)
#include "tst_devicewindows.moc"
