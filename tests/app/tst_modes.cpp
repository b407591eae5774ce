// Standard and Advanced modes of the main window.
#include "app/orvanel.h"
#include "ui/updown.h"
#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"
#include "mainrig.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// Standard mode hides the second row and resets every link option. While device windows other than
// controller window 1 are open, Standard is refused instead: one beep, and Advanced stays as it
// was.
class ModesTest : public MainWindowTest
{
    Q_OBJECT

    QList<QWidget *> rowTwo() const
    {
        // These controls show only in Advanced; boardControls() lists those that also need QBRA
        // ticked.
        return {window->checkQBRA, window->textKRVaddress, window->updownKRVaddress, window->buttonOpenKRN,
                window->buttonOpenKRV};
    }
    QList<QWidget *> boardControls() const { return {window->textQBRA, window->updownQBRA, window->checkValtor}; }

    void openController(int address)
    {
        // The open handler is expected to store the new window in KRVwindow at the address typed
        // here.
        window->textKRVaddress->setText(QString::number(address));
        window->buttonOpenKRV_Action();
        QVERIFY(window->KRVwindow[address]);
    }

    // Advanced mode with the link options set away from their defaults.
    void advancedWithOptions()
    {
        window->AdvancedMode();
        window->checkQBRA->setChecked(true);
        window->checkValtor->setChecked(true);
        window->textQBRA->setText("X20");
        // Calls the focus-out handler directly, so the field commits X20 without any focus event.
        window->textQBRA_LostFocus();
        window->textKRVaddress->setText("5");
    }

private slots:
    void init()
    {
        startMain(MainRig::Options().inLanguage("EN"));
    }
    void cleanup()
    {
        stopMain();
    }

    void advancedShowsTheSecondRow()
    {
        window->AdvancedMode();
        QCOMPARE(window->contentHeight(), 74);
        QVERIFY(!window->ModeBasic);
        for (QWidget *w : rowTwo())
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        // Even in Advanced, the board controls stay hidden until QBRA is ticked.
        for (QWidget *w : boardControls())
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        window->checkQBRA->setChecked(true);
        for (QWidget *w : boardControls())
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
    }

    void advancedAgainKeepsTheLinkOptions()
    {
        advancedWithOptions();
        // Calling Advanced while already in Advanced must keep every option.
        window->AdvancedMode();
        QVERIFY(window->checkValtor->isChecked());
        QVERIFY(!window->textQBRA->isHidden());
        QCOMPARE(window->textQBRA->text(), QString("X20"));
    }

    // A row without a device window, and a row with only controller window 1 open, which does not
    // block Standard.
    void standardResetsEverything_data()
    {
        QTest::addColumn<bool>("withWindowOne");
        QTest::newRow("no device window") << false;
        QTest::newRow("only controller window 1") << true;
    }
    void standardResetsEverything()
    {
        QFETCH(bool, withWindowOne);
        advancedWithOptions();
        if (withWindowOne)
            openController(1);
        window->StandardMode();
        // No beep, so the switch was accepted.
        QCOMPARE(services->beeps, 0);
        QVERIFY(window->ModeBasic);
        QCOMPARE(window->contentHeight(), 47);
        for (QWidget *w : rowTwo() + boardControls())
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(!window->checkQBRA->isChecked());
        QVERIFY(!window->checkValtor->isChecked());
        // The defaults are board 1 with no extension and controller address 1.
        QCOMPARE(window->textQBRA->text(), QString("1"));
        QCOMPARE(int(window->QBRAaddress), 1);
        QCOMPARE(int(window->QBRAeXtended), 0);
        QCOMPARE(window->textKRVaddress->text(), QString("1"));
        // Standard hides window 1's connect button, and going back to Advanced shows it again.
        if (withWindowOne)
            QVERIFY(window->KRVwindow[1]->buttonConnect->isHidden());

        // Back in Advanced, the QBRA link starts from board 1, plain.
        window->AdvancedMode();
        window->checkQBRA->setChecked(true);
        QCOMPARE(window->textQBRA->text(), QString("1"));
        if (withWindowOne)
            QVERIFY(!window->KRVwindow[1]->buttonConnect->isHidden());
    }

    void standardWhileStandardResetsAgain()
    {
        window->StandardMode();
        window->textKRVaddress->setText("4");
        // A second Standard still resets the address field and is not skipped as a no-op.
        window->StandardMode();
        QCOMPARE(window->textKRVaddress->text(), QString("1"));
        QCOMPARE(window->contentHeight(), 47);
        QCOMPARE(services->beeps, 0);
    }

    void standardRefusedWhileOtherDeviceWindowsAreOpen_data()
    {
        // Every row opens one more window beside controller window 1, which is enough to refuse
        // Standard.
        QTest::addColumn<int>("controller"); // 0: the KRN window
        QTest::newRow("KRN window") << 0;
        QTest::newRow("controller window 2") << 2;
        QTest::newRow("controller window 7") << 7;
    }
    void standardRefusedWhileOtherDeviceWindowsAreOpen()
    {
        QFETCH(int, controller);
        advancedWithOptions();
        openController(1);
        if (controller == 0)
            window->buttonOpenKRN_Action();
        else
            openController(controller);
        window->textKRVaddress->setText("5");
        // Window 1's working mode is changed beforehand, so the last check shows that the refused
        // switch set it back.
        window->KRVwindow[1]->SetWorkingMode(false);

        window->StandardMode();
        // The single beep marks the refusal; mode, height, visibility and option values all stay
        // unchanged.
        QCOMPARE(services->beeps, 1);
        QVERIFY(!window->ModeBasic);
        QCOMPARE(window->contentHeight(), 74);
        for (QWidget *w : rowTwo() + boardControls())
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(window->checkValtor->isChecked());
        QCOMPARE(window->textQBRA->text(), QString("X20"));
        QCOMPARE(window->textKRVaddress->text(), QString("5"));
        // Window 1 is told again to show its own controls.
        QVERIFY(!window->KRVwindow[1]->buttonConnect->isHidden());
    }

    void closedWindowsNoLongerBlock()
    {
        window->AdvancedMode();
        openController(3);
        window->KRVwindow[3]->close();
        // Once closed, controller 3 leaves an empty slot, so it no longer blocks Standard.
        QVERIFY(!window->KRVwindow[3]); // the window cleared its own entry
        window->StandardMode();
        QCOMPARE(services->beeps, 0);
        QVERIFY(window->ModeBasic);
    }
};

ORVANEL_TEST_MAIN(ModesTest)
#include "tst_modes.moc"
