/*
 * Checks the language flag of the main window. Each click on the flag canvas moves App().Language
 * from EN to NL, then DE, then back to EN. Each step retranslates the captions and swaps the flag
 * picture, while the title and the no-CTS label keep their text. The Connect caption also depends
 * on ConnectionStatus, and every KRN or KRV window held in the main window takes each new code.
 */
#include "ui/canvas.h"
#include "app/orvanel.h"
#include "ui/pictures.h"
#include "app/windowmain.h"
#include "mainrig.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>

class WindowMainLanguageTest : public MainWindowTest
{
    Q_OBJECT

    void clickFlag() { QTest::mouseClick(window->canvasLang, Qt::LeftButton, {}, QPoint(5, 5)); }

private slots:
    void init()
    {
        startMain(MainRig::Options().inLanguage("EN"));
    }
    void cleanup() { stopMain(); }

    void flagCycle()
    {
        struct Step
        {
            QString code, label, openKRV, openKRN, connect;
            QPixmap flag;
        };
        const QList<Step> steps{
            {"NL", "Seriele Poort", "Open KRV Venster", "Open KRN Venster", "Verbinden", Flag_NL()},
            {"DE", "Schnittstelle", "KRV Fenster öffnen", "KRN Fenster öffnen", "Verbinden", Flag_DE()},
            {"EN", "Serial Port", "Open KRV window", "Open KRN window", "Connect", Flag_UK()},
        };
        // cacheKey matches only when the canvas holds the pixmap that Flag_UK() gives, not a
        // separately loaded image.
        QCOMPARE(window->canvasLang->backdrop().cacheKey(), Flag_UK().cacheKey());
        for (const Step &step : steps) {
            clickFlag();
            QCOMPARE(App().Language, step.code);
            QCOMPARE(window->labelSerialPort->text(), step.label);
            QCOMPARE(window->buttonOpenKRV->text(), step.openKRV);
            QCOMPARE(window->buttonOpenKRN->text(), step.openKRN);
            QCOMPARE(window->buttonConnect->text(), step.connect);
            QCOMPARE(window->canvasLang->backdrop().cacheKey(), step.flag.cacheKey());
            // Never translated.
            QCOMPARE(window->windowTitle(), QString("Orvanel 1.2 Build 6"));
            QCOMPARE(window->labelNoCTS->text(), QString("Not Clear to Send!"));
        }
    }

    // clicks picks the language (1 NL, 2 DE, 3 EN). Status 2 shows the disconnect caption, while
    // status 1 keeps Connect's own wording.
    void connectCaptionFollowsLinkState_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("caption");
        QTest::newRow("NL connected") << 1 << 2 << "Verbreken";
        QTest::newRow("DE connected") << 2 << 2 << "Trennen";
        QTest::newRow("EN connected") << 3 << 2 << "Disconnect";
        QTest::newRow("NL waiting for bus reply") << 1 << 1 << "Verbinden";
        QTest::newRow("DE waiting for bus reply") << 2 << 1 << "Verbinden";
    }
    void connectCaptionFollowsLinkState()
    {
        QFETCH(int, clicks);
        QFETCH(int, status);
        QFETCH(QString, caption);
        // The status is set before the clicks, so the retranslation reads it.
        window->ConnectionStatus = status;
        for (int i = 0; i < clicks; ++i)
            clickFlag();
        QCOMPARE(window->buttonConnect->text(), caption);
    }

    void openDeviceWindowsTakeTheNewCode()
    {
        auto *krn = new windowKRN;
        auto *two = new windowKRV;
        auto *five = new windowKRV;
        two->SetAddress(2);
        five->SetAddress(5);
        window->KRNwindow = krn;
        window->KRVwindow[5] = five;
        window->KRVwindow[2] = two;
        // Slot 3 is set to a window that is then deleted, so the language change must pass over a
        // slot whose window is gone.
        auto *closed = new windowKRV;
        window->KRVwindow[3] = closed;
        delete closed;
        clickFlag();
        QCOMPARE(krn->Language, QString("NL"));
        QCOMPARE(two->Language, QString("NL"));
        QCOMPARE(five->Language, QString("NL"));
        clickFlag();
        QCOMPARE(krn->Language, QString("DE"));
        QCOMPARE(five->Language, QString("DE"));
        // The test created these windows and deletes them itself.
        delete krn;
        delete two;
        delete five;
    }
};

ORVANEL_TEST_MAIN(WindowMainLanguageTest)
#include "tst_windowmain_language.moc"
