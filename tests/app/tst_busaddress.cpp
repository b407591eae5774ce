// The board address field and its arrows, and the controller address arrows.
#include "app/busaddress.h"
#include "testmain.h"

#include <QtTest>

class TestBusAddress : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the text the field shows after parsing, first without and then with Valtor.
    // Plain addresses end up in 1..16, or in 1..32 with Valtor. Extended ones, written with X, end
    // up in X1..X96 in both modes.
    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("withoutValtor");
        QTest::addColumn<QString>("withValtor");
        QTest::newRow("empty") << "" << "1" << "1";
        QTest::newRow("0") << "0" << "1" << "1";
        QTest::newRow("16") << "16" << "16" << "16";
        QTest::newRow("17") << "17" << "16" << "17";
        QTest::newRow("40") << "40" << "16" << "32";
        QTest::newRow("7.9") << "7.9" << "7" << "7";
        // The number wraps modulo 256 before it is clamped. 300 reads 44 and -1 reads 255, both
        // above either top, while 256 reads 0 and so gives 1.
        QTest::newRow("300 wraps to 44") << "300" << "16" << "32";
        QTest::newRow("-1 is 255") << "-1" << "16" << "32";
        QTest::newRow("256 is 0") << "256" << "1" << "1";
        // A number that does not fit in 32 bits reads as 0, the same as text that is no number at
        // all.
        QTest::newRow("beyond 32 bits reads 0") << "5000000000" << "1" << "1";
        QTest::newRow("leading blanks, trailing letters") << "  12ab" << "12" << "12";
        QTest::newRow("not a number") << "abc" << "1" << "1";
        QTest::newRow("X") << "X" << "X1" << "X1";
        QTest::newRow("X0") << "X0" << "X1" << "X1";
        QTest::newRow("X48") << "X48" << "X48" << "X48";
        QTest::newRow("X97") << "X97" << "X96" << "X96";
        QTest::newRow("X300") << "X300" << "X44" << "X44";
        QTest::newRow("X-1") << "X-1" << "X96" << "X96";
        QTest::newRow("lower-case x") << "x5" << "X5" << "X5";
    }
    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(QString, withoutValtor);
        QFETCH(QString, withValtor);
        // Each row is checked in both modes from the same typed text.
        for (bool valtor : {false, true}) {
            const busaddress::Field f = busaddress::parse(typed, valtor);
            const QString expected = valtor ? withValtor : withoutValtor;
            QCOMPARE(f.text, expected);
            // The properties match the text written.
            QCOMPARE(f.board.extended, expected.startsWith('X'));
            // The address is the number after the X, if there is one, so "X48" must give an
            // extended address of 48.
            QCOMPARE(int(f.board.address), expected.mid(f.board.extended ? 1 : 0).toInt());
        }
    }

    // Stepping works on the text as typed, without clamping it first: 40 steps down to 39 and up
    // to itself, and 0 steps down to 0. Up from the top plain address goes to X1, and down from X1
    // comes back to that top, 16 or 32 with Valtor.
    void arrows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valtor");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        QTest::newRow("1") << "1" << false << "2" << "1";
        QTest::newRow("16 turns to X1") << "16" << false << "X1" << "15";
        QTest::newRow("16 with Valtor") << "16" << true << "17" << "15";
        QTest::newRow("32 with Valtor turns to X1") << "32" << true << "X1" << "31";
        QTest::newRow("X1 back to 16") << "X1" << false << "X2" << "16";
        QTest::newRow("X1 back to 32 with Valtor") << "X1" << true << "X2" << "32";
        QTest::newRow("X96 stays") << "X96" << false << "X96" << "X95";
        QTest::newRow("typed 40, not parsed") << "40" << false << "40" << "39";
        QTest::newRow("typed 0") << "0" << false << "1" << "0";
        QTest::newRow("typed X0") << "X0" << false << "X1" << "16";
        QTest::newRow("typed X200") << "X200" << false << "X200" << "X199";
    }
    void arrows()
    {
        QFETCH(QString, text);
        QFETCH(bool, valtor);
        QFETCH(QString, up);
        QFETCH(QString, down);
        const busaddress::Field u = busaddress::stepUp(text, valtor);
        const busaddress::Field d = busaddress::stepDown(text, valtor);
        QCOMPARE(u.text, up);
        QCOMPARE(d.text, down);
        // textOf on the returned board gives back the same text, so a field's text and its
        // properties agree.
        QCOMPARE(busaddress::textOf(u.board), up);
        QCOMPARE(busaddress::textOf(d.board), down);
    }

    void arrowsWalkTheWholeChain()
    {
        // The walk goes up from 1 until a step no longer changes the text, then back down the same
        // list. All 16 plain and 96 extended addresses must be visited once each, in order, both
        // ways. The cap of 200 ends a chain that never settles.
        QString text = "1";
        QStringList walked{text};
        for (int i = 0; i < 200; ++i) {
            text = busaddress::stepUp(text, false).text;
            if (text == walked.last())
                break;
            walked << text;
        }
        QCOMPARE(walked.size(), 16 + 96);
        QCOMPARE(walked.last(), QStringLiteral("X96"));
        // The walk up ended with text equal to the last entry, X96. Each step down must land on
        // the entry before it.
        for (int i = walked.size() - 1; i > 0; --i) {
            QCOMPARE(text, walked[i]);
            text = busaddress::stepDown(text, false).text;
        }
        QCOMPARE(text, QStringLiteral("1"));
    }

    // The controller address runs 1..7 and does not wrap. A typed 9 stays 9 going up and steps to
    // 8 going down.
    void controllerArrows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        QTest::newRow("1") << "1" << "2" << "1";
        QTest::newRow("4") << "4" << "5" << "3";
        QTest::newRow("7") << "7" << "7" << "6";
        QTest::newRow("typed 9") << "9" << "9" << "8";
    }
    void controllerArrows()
    {
        QFETCH(QString, text);
        QFETCH(QString, up);
        QFETCH(QString, down);
        QCOMPARE(busaddress::controllerUp(text), up);
        QCOMPARE(busaddress::controllerDown(text), down);
    }
};

ORVANEL_TEST_MAIN(TestBusAddress)
#include "tst_busaddress.moc"
