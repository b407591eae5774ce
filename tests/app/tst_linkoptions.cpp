// The main window's link options and address fields, through their controls.
#include "app/orvanel.h"
#include "ui/updown.h"
#include "app/windowmain.h"
#include "mainrig.h"
#include "testmain.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QToolButton>

// Each test starts in Advanced mode with the QBRA box ticked by a mouse click. It then works the
// board address field, its arrows and the Valtor box, and checks the shown text against
// QBRAaddress and QBRAeXtended.
class LinkOptionsTest : public MainWindowTest
{
    Q_OBJECT

    void loseFocus()
    {
        // sendEvent delivers the FocusOut synchronously, so the field's focus-out handling has run
        // before this returns; focus itself does not move.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(window->textQBRA, &out);
    }
    void typeBoard(const QString &text)
    {
        // Clearing first leaves exactly the given text in the field, because keyClicks inserts at
        // the cursor.
        window->textQBRA->clear();
        QTest::keyClicks(window->textQBRA, text);
    }
    // The stored values are cast to int so that QCOMPARE sees the same type as the int
    // expectations.
    void checkBoard(const QString &text, int address, int extended)
    {
        QCOMPARE(window->textQBRA->text(), text);
        QCOMPARE(int(window->QBRAaddress), address);
        QCOMPARE(int(window->QBRAeXtended), extended);
    }

private slots:
    void init()
    {
        startMain(MainRig::Options().advanced());
        QTest::mouseClick(window->checkQBRA, Qt::LeftButton);
        // Every test below relies on the board controls being shown.
        QVERIFY(window->checkQBRA->isChecked());
    }
    void cleanup()
    {
        stopMain();
    }

    void qbraBoxShowsTheBoardControls()
    {
        for (QWidget *w : {static_cast<QWidget *>(window->textQBRA), static_cast<QWidget *>(window->updownQBRA),
                           static_cast<QWidget *>(window->checkValtor)})
            QVERIFY(!w->isHidden());
        // Valtor is ticked before QBRA is unticked. This shows that hiding the controls clears
        // Valtor, and that ticking QBRA again leaves it cleared.
        QTest::mouseClick(window->checkValtor, Qt::LeftButton);
        QTest::mouseClick(window->checkQBRA, Qt::LeftButton);
        for (QWidget *w : {static_cast<QWidget *>(window->textQBRA), static_cast<QWidget *>(window->updownQBRA),
                           static_cast<QWidget *>(window->checkValtor)})
            QVERIFY(w->isHidden());
        QVERIFY(!window->checkValtor->isChecked());
        QTest::mouseClick(window->checkQBRA, Qt::LeftButton);
        QVERIFY(!window->checkValtor->isHidden());
        QVERIFY(!window->checkValtor->isChecked());
    }

    // Each row gives the typed text, the Valtor state, and the expected text and values after
    // focus-out. Without Valtor, 17 is shown and stored as 16; with Valtor it stays 17, and 300
    // becomes 32. An empty field falls back to 1, and X300 gives extended 1 with address 44.
    void fieldIsParsedOnLosingTheFocus_data()
    {
        QTest::addColumn<bool>("valtor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("extended");
        QTest::newRow("17 on QBRA") << false << "17" << "16" << 16 << 0;
        QTest::newRow("17 on Valtor") << true << "17" << "17" << 17 << 0;
        QTest::newRow("300 on Valtor") << true << "300" << "32" << 32 << 0;
        QTest::newRow("X300") << false << "X300" << "X44" << 44 << 1;
        QTest::newRow("empty") << false << "" << "1" << 1 << 0;
    }
    void fieldIsParsedOnLosingTheFocus()
    {
        QFETCH(bool, valtor);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, address);
        QFETCH(int, extended);
        window->checkValtor->setChecked(valtor);
        typeBoard(typed);
        // Typing alone commits nothing: QBRAaddress keeps its starting 1 until focus leaves.
        QCOMPARE(int(window->QBRAaddress), 1); // typed, not parsed yet
        loseFocus();
        checkBoard(shown, address, extended);
    }

    // A click into the field commits as focus-out does: 0 becomes 1, and X99 becomes X96.
    void clickingIntoTheFieldRewritesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("X99") << "X99" << "X96";
    }
    void clickingIntoTheFieldRewritesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        typeBoard(typed);
        QTest::mouseClick(window->textQBRA, Qt::LeftButton);
        QCOMPARE(window->textQBRA->text(), shown);
    }

    // Unticking Valtor brings a plain 25 back to 16, and ticking it again leaves 16 alone. An
    // extended X25 is untouched when Valtor is unticked.
    void uncheckingValtorCapsAPlainAddress()
    {
        window->checkValtor->setChecked(true);
        typeBoard("25");
        loseFocus();
        window->checkValtor->setChecked(false);
        checkBoard("16", 16, 0);

        window->checkValtor->setChecked(true);
        checkBoard("16", 16, 0); // ticking changes nothing
        typeBoard("X25");
        loseFocus();
        window->checkValtor->setChecked(false);
        checkBoard("X25", 25, 1);
    }

    // Each row types a start text without committing it, clicks one arrow, and checks the result.
    // Without Valtor, up from 16 moves into X1 and down from X1 returns to 16. With Valtor the
    // plain range runs to 32, so up from 16 gives 17 and down from X1 gives 32. The ends hold: 1
    // down stays 1, and X96 up stays X96.
    void boardArrows_data()
    {
        QTest::addColumn<bool>("valtor");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("extended");
        QTest::newRow("up from 16") << false << "16" << true << "X1" << 1 << 1;
        QTest::newRow("down from X1") << false << "X1" << false << "16" << 16 << 0;
        QTest::newRow("up from 16 with Valtor") << true << "16" << true << "17" << 17 << 0;
        QTest::newRow("down from X1 with Valtor") << true << "X1" << false << "32" << 32 << 0;
        QTest::newRow("down at 1") << false << "1" << false << "1" << 1 << 0;
        QTest::newRow("up at X96") << false << "X96" << true << "X96" << 96 << 1;
        // The arrow works from the typed text, not the stored 1. So 40 steps down to 39 without
        // being held to 16, and a typed 0 stays 0 with address 0.
        QTest::newRow("typed 40, down") << false << "40" << false << "39" << 39 << 0;
        QTest::newRow("typed 0, down") << false << "0" << false << "0" << 0 << 0;
    }
    void boardArrows()
    {
        QFETCH(bool, valtor);
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, shown);
        QFETCH(int, address);
        QFETCH(int, extended);
        window->checkValtor->setChecked(valtor);
        typeBoard(start);
        // The click goes through the UpDown's own arrow button, as a user's click would.
        QTest::mouseClick(up ? window->updownQBRA->upArrow() : window->updownQBRA->downArrow(), Qt::LeftButton);
        checkBoard(shown, address, extended);
    }

    // The controller address runs from 1 to 7: one down from the start leaves 1, and after
    // reaching 7 one down gives 6.
    void controllerArrowsStopAt1And7()
    {
        QToolButton *upArrow = window->updownKRVaddress->upArrow();
        QToolButton *downArrow = window->updownKRVaddress->downArrow();
        QTest::mouseClick(downArrow, Qt::LeftButton);
        QCOMPARE(window->textKRVaddress->text(), QString("1"));
        // Eight clicks are more than the six steps from 1 to 7, so the top stop is reached and
        // then held.
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(upArrow, Qt::LeftButton);
        QCOMPARE(window->textKRVaddress->text(), QString("7"));
        QTest::mouseClick(downArrow, Qt::LeftButton);
        QCOMPARE(window->textKRVaddress->text(), QString("6"));
    }
};

ORVANEL_TEST_MAIN(LinkOptionsTest)
#include "tst_linkoptions.moc"
