// The track-position setup without a window: phases, recording, the pair
// editor and the transfer chains, each as what it stores, shows and sends;
// and one whole setup against the simulated angle sensor.
#include "testmain.h"

#include "controller/krxsetup.h"
#include "simangle.h"
#include "testbytes.h"
#include "ui/texts.h"

#include <QRandomGenerator>

using namespace KRxTrack;

// Registers KRVMessage with the meta-type system so it can be a QTest data column, as in
// greenAndRedSide_data.
Q_DECLARE_METATYPE(KRVMessage)

namespace {

const QString EN = QStringLiteral("EN");

// Builds the request a test expects KRxSetup to send, so it can be compared element by element
// against KRxStep::send.
KRVMessage msg(uint8_t command, std::initializer_list<int> data)
{
    return deviceMessage(command, data);
}

// Copies each value into a zero-filled DataBytes, truncated to uint8_t. Positions after the list
// stay 0, so short replies still carry defined trailing bytes.
DataBytes bytesOf(std::initializer_list<int> data)
{
    DataBytes d{};
    int i = 0;
    for (int b : data)
        d[i++] = static_cast<uint8_t>(b);
    return d;
}

// Sends the angle as a length-2 reply: high part a / 128, then low part a % 128. For example 9192
// becomes {71, 104}, because 71 × 128 + 104 = 9192.
KRxStep angle(KRxSetup &s, qint64 a, qint64 motor = 0)
{
    return s.angleReply(2, bytesOf({static_cast<int>(a / 128), static_cast<int>(a % 128)}), motor);
}

// An angle reply at `a`, then Record Position.
KRxStep recordAt(KRxSetup &s, qint64 a, qint64 motor = 0)
{
    // recordPosition works from the last angle reply, so the reply has to come first. Calling
    // recordPosition alone would record the previous reading or beep.
    angle(s, a, motor);
    return s.recordPosition(motor, EN);
}

// A setup in the edit phase over a table whose rows hold 100 × row and flag 1.
KRxSetup editing()
{
    // The table is filled while in phase one, because entering phase one clears it. Entering the
    // edit phase afterwards takes the zero point from row 0 and leaves KRxInstelAfrit at -1.
    KRxSetup s;
    s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
    for (int r = 0; r < kRows; ++r)
        s.AfrittenTabel[r] = {100 * r, 1, 0};
    s.enterPhase(KRxSetup::KRxFaseEdit, EN);
    return s;
}

// Pair n covers rows n − 1 and n + 23: pair 5 is rows 4 and 28, shown as "05 =" and "29 =". pairUp
// moves one step at a time, so n = 0 leaves no pair chosen.
KRxSetup editingPair(qint64 n)
{
    KRxSetup s = editing();
    while (s.KRxAfrit < n)
        s.pairUp(EN);
    return s;
}

} // namespace

// Drives KRxSetup without any window. Each call returns a KRxStep naming what the caller must do:
// requests to send, beep, redraw, poll start or stop, page switch, pausing the poll, or a notice.
// The tests check those steps alongside the public fields.
class TestKrxSetup : public QObject
{
    Q_OBJECT

private slots:
    // ---- Phases ----

    void phaseOneStartsAfresh()
    {
        // Pair 5 is left with a changed but unwritten status, so the backup's changed marker is
        // set before phase one is entered.
        KRxSetup s = editingPair(5);
        s.pairState(EN); // changed, not written
        s.controls.deleteLast = s.controls.reverse = true;
        s.controls.instruction = QStringLiteral("Reading, please wait ...");
        s.AfrittenInitialisatie[3] = 777;

        // Entering phase one must discard the edit work, the recorded ends and the chosen pair. It
        // must still leave the Delete Last and Other Side buttons as they were.
        const KRxStep step = s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        QCOMPARE(s.KRxInstelFase, qint64(1));
        QCOMPARE(step.poll, KRxStep::Poll::Start);
        QCOMPARE(step.pages, KRxStep::Pages::Setup);
        QVERIFY(step.redraw);
        QVERIFY(step.send.empty());
        // -1 marks an empty cell in the recorded list. deleteLast and the record window read these
        // cells.
        for (int i = 0; i < kSideRows; ++i)
            QCOMPARE(s.AfrittenInitialisatie[i], qint64(-1));
        for (int r = 0; r < kRows; ++r)
            QCOMPARE(s.AfrittenTabel[r][colAngle] + s.AfrittenTabel[r][colFlag], qint64(0));
        QCOMPARE(s.KRxInstelAfrit, qint64(0));
        QCOMPARE(s.KRxZeroPoint, qint64(-1));
        QCOMPARE(s.KRxAfrit, qint64(0));
        QCOMPARE(s.AfrittenBackup[3], qint64(0));
        const KRxControls &c = s.controls;
        // In a fresh phase one only Cancel Setup and Record Position are enabled. The setup,
        // restart, write and pair-editor controls are off.
        QVERIFY(!c.setup && c.cancelSetup && c.saveTrack && !c.restart && !c.writeAll && !c.pairEditor);
        QVERIFY(c.instruction.isEmpty());
        // Left as they were.
        QVERIFY(c.deleteLast && c.reverse);
    }

    void phaseIdleAndOtherSide()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 1000);
        s.controls.instruction = QStringLiteral("x");
        KRxStep step = s.enterPhase(KRxSetup::KRxFaseOtherSide, EN);
        QCOMPARE(s.KRxInstelFase, qint64(2));
        QVERIFY(s.controls.instruction.isEmpty());
        QCOMPARE(step.pages, KRxStep::Pages::Keep);
        QCOMPARE(step.poll, KRxStep::Poll::Keep);
        // Moving to the other side keeps the first-side ends that were recorded.
        QCOMPARE(s.AfrittenInitialisatie[0], qint64(1000));

        s.controls.instruction = QStringLiteral("x");
        step = s.enterPhase(KRxSetup::KRxFaseIdle, EN);
        QCOMPARE(s.KRxInstelFase, qint64(0));
        QVERIFY(s.controls.setup);
        QVERIFY(s.controls.instruction.isEmpty());
        QCOMPARE(step.pages, KRxStep::Pages::Normal);
        // Phase 0 neither stops the poll nor redraws: its callers do.
        QCOMPARE(step.poll, KRxStep::Poll::Keep);
        QVERIFY(!step.redraw);
    }

    // flagA is the near row 4 and flagB the far row 28. green follows flagA and red follows flagB,
    // and the status reads "Active" only when both are 1. With no pair chosen, all three are off
    // and the text is "--".
    void phaseEdit_data()
    {
        QTest::addColumn<qint64>("pair");
        QTest::addColumn<qint64>("flagA");
        QTest::addColumn<qint64>("flagB");
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("state");
        QTest::addColumn<QString>("active");
        QTest::newRow("no pair") << qint64(0) << qint64(1) << qint64(1) << false << false << false << "--";
        QTest::newRow("pair 5 active") << qint64(5) << qint64(1) << qint64(1) << true << true << true << "Active";
        QTest::newRow("pair 5 far end off") << qint64(5) << qint64(1) << qint64(0) << true << false << true
                                            << "Inactive";
        QTest::newRow("pair 5 near end off") << qint64(5) << qint64(0) << qint64(1) << false << true << true
                                             << "Inactive";
    }

    void phaseEdit()
    {
        QFETCH(qint64, pair);
        QFETCH(qint64, flagA);
        QFETCH(qint64, flagB);
        QFETCH(bool, green);
        QFETCH(bool, red);
        QFETCH(bool, state);
        QFETCH(QString, active);

        KRxSetup s = editingPair(pair);
        s.AfrittenTabel[0][colAngle] = 1234;
        s.AfrittenTabel[4] = {400, flagA, 0};
        s.AfrittenTabel[28] = {2800, flagB, 0};
        // Preset so the "no pair" row can show the backup is only overwritten when a pair is
        // chosen.
        s.AfrittenBackup = {9, 9, 9, 1};
        s.KRxInstelAfrit = 6;
        s.controls.saveTrack = s.controls.update = true;
        s.controls.restart = false;
        s.controls.instruction = QStringLiteral("Writing, please wait ...");

        const KRxStep step = s.enterPhase(KRxSetup::KRxFaseEdit, EN);
        QCOMPARE(s.KRxInstelFase, qint64(3));
        // The zero point is taken from row 0's angle on entering edit.
        QCOMPARE(s.KRxZeroPoint, qint64(1234));
        // -1 means no end of the pair is chosen, so Record Position beeps until Green Side or Red
        // Side picks one.
        QCOMPARE(s.KRxInstelAfrit, qint64(-1));
        QVERIFY(step.redraw);
        const KRxControls &c = s.controls;
        QVERIFY(c.pairEditor && !c.saveTrack && c.restart && !c.update);
        QVERIFY(c.instruction.isEmpty());
        QCOMPARE(c.green, green);
        QCOMPARE(c.red, red);
        QCOMPARE(c.state, state);
        QCOMPARE(c.active, active);
        if (pair == 5)
            QCOMPARE(s.AfrittenBackup, (std::array<qint64, 4>{400, 2800, flagA & flagB, 0}));
        else
            QCOMPARE(s.AfrittenBackup, (std::array<qint64, 4>{9, 9, 9, 1}));
    }

    void phaseOutsideZeroToThreeChangesNothing()
    {
        KRxSetup s = editingPair(3);
        const KRxTable before = s.AfrittenTabel;
        // -1, 4 and 7 are all refused: the phase, the table and the step all stay as they were.
        for (qint64 phase : {qint64(-1), qint64(4), qint64(7)}) {
            const KRxStep step = s.enterPhase(phase, EN);
            QCOMPARE(s.KRxInstelFase, qint64(3));
            QVERIFY(!step.redraw && step.pages == KRxStep::Pages::Keep);
        }
        QCOMPARE(s.AfrittenTabel, before);
    }

    // Without a connection Start Setup only beeps, and the phase stays 0.
    void setupNeedsTheConnection()
    {
        KRxSetup s;
        KRxStep step = s.startSetup(false, EN);
        QVERIFY(step.beep);
        QCOMPARE(s.KRxInstelFase, qint64(0));
        QCOMPARE(step.poll, KRxStep::Poll::Keep);
        step = s.startSetup(true, EN);
        QVERIFY(!step.beep);
        QCOMPARE(s.KRxInstelFase, qint64(1));
    }

    void exitFromAnyPhase()
    {
        KRxSetup s = editingPair(2);
        const KRxStep step = s.cancelSetup(EN);
        QCOMPARE(s.KRxInstelFase, qint64(0));
        QCOMPARE(step.poll, KRxStep::Poll::Stop);
        QCOMPARE(step.pages, KRxStep::Pages::Normal);
        QVERIFY(step.redraw);
        QVERIFY(s.controls.setup);
        // The chosen pair survives a cancel, because only a new phase one resets KRxAfrit.
        QCOMPARE(s.KRxAfrit, qint64(2)); // survives until the next setup
    }

    // ---- Recording the first side ----

    void firstRecordTakesAnyAngle()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        // Cleared first to show that recording the first end enables Cancel Setup again.
        s.controls.cancelSetup = false;
        const KRxStep step = recordAt(s, 5000, 1);
        QVERIFY(!step.beep);
        QVERIFY(step.redraw);
        QCOMPARE(s.KRxZeroPoint, qint64(5000));
        // The window for the next end, from a first end at 5000: minimum 5000 + 91 = 5091 and
        // maximum 5000 + 8142 = 13142.
        QCOMPARE(s.KRxMaximumAngle, qint64(13142));
        QCOMPARE(s.KRxMinimumAngle, qint64(5091));
        QCOMPARE(s.AfrittenInitialisatie[0], qint64(5000));
        QCOMPARE(s.KRxInstelAfrit, qint64(1));
        const KRxControls &c = s.controls;
        QVERIFY(c.cancelSetup && c.deleteLast && c.reverse && c.restart && c.saveTrack);
    }

    // Checks the window edges around a first end at 5000. 5091 is refused and 5092 taken, so the
    // minimum is excluded. 13141 is taken and 13142 refused, so the maximum is excluded too. 4999
    // counts a full turn later, which puts it past the maximum.
    void secondRecordInRange_data()
    {
        QTest::addColumn<qint64>("angle");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("91 above the first") << qint64(5091) << false << qint64(-1);
        QTest::newRow("92 above the first") << qint64(5092) << true << qint64(5092);
        QTest::newRow("just below first + 8142") << qint64(13141) << true << qint64(13141);
        QTest::newRow("first + 8142") << qint64(13142) << false << qint64(-1);
        QTest::newRow("just below the first is a turn later") << qint64(4999) << false << qint64(-1);
    }

    // The angle reply decides saveTrack. recordPosition then beeps exactly when that reply left
    // recording disabled.
    void secondRecordInRange()
    {
        QFETCH(qint64, angle);
        QFETCH(bool, recorded);
        QFETCH(qint64, stored);
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 5000);
        ::angle(s, angle);
        QCOMPARE(s.controls.saveTrack, recorded);
        const KRxStep step = s.recordPosition(0, EN);
        QCOMPARE(step.beep, !recorded);
        QCOMPARE(s.AfrittenInitialisatie[1], stored);
        QCOMPARE(s.KRxInstelAfrit, qint64(recorded ? 2 : 1));
    }

    void unwrappedPastTheZeroPoint()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 15000);
        recordAt(s, 600);
        // 600 after 15000 is read as crossing the zero of the turn, so it is stored unwrapped as
        // 600 + 16384 = 16984. The next minimum is then 16984 + 91 = 17075.
        QCOMPARE(s.KRxAngleSetup, qint64(600 + 16384));
        QCOMPARE(s.AfrittenInitialisatie[1], qint64(16984));
        QCOMPARE(s.KRxMinimumAngle, qint64(16984 + 91));
    }

    void secondPressBeforeTheNextReplyBeeps()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 2000);
        recordAt(s, 3000);
        // saveTrack still reflects the reply at 3000, yet a second press without a new reply must
        // beep and store nothing.
        QVERIFY(s.controls.saveTrack); // as the last reply left it
        const KRxStep step = s.recordPosition(0, EN);
        QVERIFY(step.beep);
        QCOMPARE(s.AfrittenInitialisatie[2], qint64(-1));
        QCOMPARE(s.KRxInstelAfrit, qint64(2));
    }

    // Records 24 ends 300 apart, from 1000 to 7900. After the 24th, replies no longer enable
    // recording.
    void twentyFourRecordsAtMost()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        for (int i = 0; i < 24; ++i)
            QVERIFY(!recordAt(s, 1000 + 300 * i).beep);
        QCOMPARE(s.KRxInstelAfrit, qint64(24));
        QVERIFY(!s.controls.saveTrack);
        angle(s, 1000 + 300 * 24);
        QVERIFY(!s.controls.saveTrack);
        QVERIFY(s.recordPosition(0, EN).beep);
        // Cell 24 lies past the recorded ends. It holds 0 rather than -1 because neither recording
        // nor entering phase one writes it.
        QCOMPARE(s.AfrittenInitialisatie[24], qint64(0)); // the spare cell stays untouched
        // Removing one end makes room again, and the next reply just past the remaining ends
        // re-enables recording.
        s.deleteLast();
        angle(s, 1000 + 300 * 23 + 10);
        QVERIFY(s.controls.saveTrack);
    }

    void deleteLastDownToNothing()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 1000);
        recordAt(s, 1500);
        recordAt(s, 2000);
        // Deleting 2000 leaves 1000 and 1500. The window becomes 1500 + 46 = 1546 to the zero
        // point plus 8142 = 9142.
        KRxStep step = s.deleteLast();
        QVERIFY(!step.beep);
        QCOMPARE(s.KRxInstelAfrit, qint64(2));
        QCOMPARE(s.AfrittenInitialisatie[2], qint64(-1));
        QCOMPARE(s.KRxMinimumAngle, qint64(1546)); // 46 past the last one left
        QCOMPARE(s.KRxMaximumAngle, qint64(9142));
        s.deleteLast();
        step = s.deleteLast();
        QCOMPARE(s.KRxInstelAfrit, qint64(0));
        QCOMPARE(s.KRxZeroPoint, qint64(-1));
        QVERIFY(!s.controls.deleteLast && !s.controls.reverse);
        // Delete Last on an empty list beeps and leaves the count at 0 instead of going negative.
        QVERIFY(s.deleteLast().beep);
        QCOMPARE(s.KRxInstelAfrit, qint64(0));
        // The next record is a new zero point.
        recordAt(s, 300);
        QCOMPARE(s.KRxZeroPoint, qint64(300));
    }

    // With the list emptied (Delete Last down to nothing, or Restart Setup),
    // a record before the next angle reply is a first record as in a fresh
    // setup at the same angle: the same end, zero point and window.
    void firstRecordAfterTheListEmptied_data()
    {
        QTest::addColumn<QList<qint64>>("records"); // the last one is where the bridge stays
        QTest::addColumn<bool>("restart");
        QTest::newRow("15000, 500; delete last") << QList<qint64>{15000, 500} << false;
        QTest::newRow("15000, 500; restart") << QList<qint64>{15000, 500} << true;
        QTest::newRow("15000, 0; delete last") << QList<qint64>{15000, 0} << false;
        QTest::newRow("16383, 100; delete last") << QList<qint64>{16383, 100} << false;
        QTest::newRow("10000, 16383; delete last") << QList<qint64>{10000, 16383} << false;
        QTest::newRow("12000, 14000, 16000, 300; restart") << QList<qint64>{12000, 14000, 16000, 300} << true;
        QTest::newRow("1000, 5000; delete last") << QList<qint64>{1000, 5000} << false;
    }
    // A setup emptied by Delete Last or by Restart must, on the next press without a new reply,
    // record exactly what a fresh setup records at the last reading. The later end must then also
    // land where the fresh setup puts it.
    void firstRecordAfterTheListEmptied()
    {
        QFETCH(QList<qint64>, records);
        QFETCH(bool, restart);
        // The last entry is also the last angle reply s saw, so the recordPosition below works
        // from this reading.
        const qint64 at = records.last();
        auto recorded = [](const KRxSetup &s) {
            return QList<qint64>{s.AfrittenInitialisatie[0], s.AfrittenInitialisatie[1], s.KRxZeroPoint,
                                 s.KRxMinimumAngle, s.KRxMaximumAngle, s.KRxInstelAfrit};
        };

        KRxSetup fresh;
        fresh.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(fresh, at);

        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        for (qint64 a : records)
            QVERIFY(!recordAt(s, a).beep);
        if (restart) {
            s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        } else {
            while (s.KRxInstelAfrit > 0)
                s.deleteLast();
        }
        QVERIFY(!s.recordPosition(0, EN).beep);
        QCOMPARE(recorded(s), recorded(fresh));

        // The next end is taken where a fresh setup takes it.
        const qint64 next = (at + 200) % kTurn;
        angle(s, next);
        angle(fresh, next);
        QVERIFY(fresh.controls.saveTrack);
        QVERIFY(s.controls.saveTrack);
        s.recordPosition(0, EN);
        recordAt(fresh, next);
        QCOMPARE(recorded(s), recorded(fresh));
    }

    void deleteLastOnlyOnTheFirstSide_data()
    {
        QTest::addColumn<qint64>("phase");
        QTest::addColumn<qint64>("instelAfrit");
        QTest::newRow("idle") << qint64(0) << qint64(3);
        QTest::newRow("other side") << qint64(2) << qint64(30);
        QTest::newRow("edit, red side chosen") << qint64(3) << qint64(47);
        QTest::newRow("edit, nothing chosen") << qint64(3) << qint64(-1);
    }

    void deleteLastOnlyOnTheFirstSide()
    {
        QFETCH(qint64, phase);
        QFETCH(qint64, instelAfrit);
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 1000);
        recordAt(s, 2000);
        // Forces the phase and position directly. Delete Last must beep and change nothing outside
        // phase one, even with ends already recorded.
        s.KRxInstelFase = phase;
        s.KRxInstelAfrit = instelAfrit;
        const KRxRecorded before = s.AfrittenInitialisatie;
        QVERIFY(s.deleteLast().beep);
        QCOMPARE(s.AfrittenInitialisatie, before);
        QCOMPARE(s.KRxInstelAfrit, instelAfrit);
    }

    // ---- Other side ----

    void otherSideWithNothingRecordedBeeps()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        // The button may still be enabled, so otherSide itself has to refuse an empty list rather
        // than rely on the control being off.
        s.controls.reverse = true; // left enabled by a restart
        const KRxStep step = s.otherSide(EN);
        QVERIFY(step.beep);
        QVERIFY(step.send.empty());
        QCOMPARE(s.KRxInstelFase, qint64(1));
        QCOMPARE(s.AfrittenTabel[0][colAngle], qint64(0));
    }

    void otherSideComputesAndDrives()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 1000);
        recordAt(s, 1682);
        const KRxStep step = s.otherSide(EN);
        QCOMPARE(s.KRxInstelFase, qint64(2));
        QCOMPARE(s.KRxInstelAfrit, qint64(24));
        // The whole table comes from CalcTracks over the recorded ends. Recording then continues
        // at row 24.
        QCOMPARE(s.AfrittenTabel, CalcTracks(s.AfrittenInitialisatie));
        // Drives the bridge to row 24's angle 9192, split as 71 × 128 + 104. The third byte is
        // whatever the test expects for this move.
        QCOMPARE(step.send, (std::vector<KRVMessage>{msg(36, {71, 104, 1})})); // 9192
        QVERIFY(!s.controls.reverse && !s.controls.deleteLast);
    }

    void otherSideRecordsFlaggedRowsOnly()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 1000);
        recordAt(s, 1682); // row 2
        s.otherSide(EN);
        QCOMPARE(s.AfrittenTabel[26][colAngle], qint64(9874));

        // A reading taken while the motor is running never enables recording.
        angle(s, 9192, 1);
        QVERIFY(!s.controls.saveTrack); // still turning
        QVERIFY(s.recordPosition(1, EN).beep);
        angle(s, 9230);
        QVERIFY(s.controls.saveTrack);
        KRxStep step = s.recordPosition(0, EN);
        // Row 24 takes the real stop at 9230, and the next position jumps to row 26. The new
        // request aims at 77 × 128 + 18 = 9874, row 26's computed angle.
        QCOMPARE(s.AfrittenTabel[24][colAngle], qint64(9230));
        QCOMPARE(s.KRxInstelAfrit, qint64(26));
        QCOMPARE(step.send, (std::vector<KRVMessage>{msg(36, {77, 18, 1})})); // 9874
        // A second press at the same reading would record row 26 with row 24's angle.
        QVERIFY(s.recordPosition(0, EN).beep);
        QCOMPARE(s.AfrittenTabel[26][colAngle], qint64(9874));

        angle(s, 9870);
        step = s.recordPosition(0, EN);
        QCOMPARE(s.AfrittenTabel[26][colAngle], qint64(9870));
        // After row 26 the position reaches 48, the end of the table, so no drive request follows,
        // Write Positions is enabled and recording stays off.
        QCOMPARE(s.KRxInstelAfrit, qint64(48));
        QVERIFY(step.send.empty());
        QVERIFY(s.controls.writeAll);
        QVERIFY(!s.controls.saveTrack);
        angle(s, 9870);
        QVERIFY(!s.controls.saveTrack);
        QVERIFY(s.recordPosition(0, EN).beep);
    }

    // ---- Angle reply ----

    void angleReply_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("level");
        for (int length = 0; length <= 8; ++length) {
            const bool taken = length == 2 || length == 4 || length == 6;
            // Only lengths 2, 4 and 6 are accepted. Only 4 and 6 also carry a level, so a length-2
            // reply updates the angle alone.
            QTest::addRow("length %d", length) << length << taken << (taken && length > 2);
        }
    }

    void angleReply()
    {
        QFETCH(int, length);
        QFETCH(bool, taken);
        QFETCH(bool, level);
        KRxSetup s;
        // Preset values that a refused length must leave untouched.
        s.KRxAngle = 77;
        s.controls.levelText = QStringLiteral("before");
        const KRxStep step =
            s.angleReply(static_cast<uint8_t>(length), bytesOf({64, 0, 0, 8, 1, 2}), 0);
        QCOMPARE(step.redraw, taken);
        QCOMPARE(step.levelFollowsAngle, level);
        QCOMPARE(s.KRxAngle, qint64(taken ? 8192 : 77));
        QCOMPARE(s.controls.angleText, taken ? QStringLiteral("180.00°") : QString());
        QCOMPARE(s.controls.levelText, level ? QStringLiteral("97%") : QStringLiteral("before"));
        QCOMPARE(s.KRxAGC, qint64(level ? 8 : 0));
    }

    // In phase 0 an angle reply leaves saveTrack as it was, whether or not the motor is running.
    void angleReplyInPhaseZeroLeavesRecordButton()
    {
        KRxSetup s;
        s.controls.saveTrack = true;
        angle(s, 100, 2);
        QVERIFY(s.controls.saveTrack);
        s.controls.saveTrack = false;
        angle(s, 100);
        QVERIFY(!s.controls.saveTrack);
    }

    // ---- Read chain ----

    void readChain()
    {
        KRxSetup s;
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN);
        recordAt(s, 1000);
        // Rows 2 and 3 are preset so the read chain can show that refused replies leave their rows
        // alone.
        s.AfrittenTabel[2] = {3333, 1, 0};
        s.AfrittenTabel[3] = {4444, 1, 0};
        const KRxRecorded recorded = s.AfrittenInitialisatie;
        KRxStep step = s.readAll(QStringLiteral("NL"));
        // The read chain asks for one track per request, command 31 with the track number, and
        // pauses the poll while it runs.
        QCOMPARE(step.send, (std::vector<KRVMessage>{msg(31, {1})}));
        QVERIFY(step.pausePoll);
        QCOMPARE(s.controls.instruction, QStringLiteral("Lezen, even wachten ..."));
        QVERIFY(s.controls.restart && !s.controls.saveTrack);

        for (int track = 1; track <= 48; ++track) {
            QCOMPARE(s.KRxReadingPosition, qint64(track));
            const int a = 300 * track;
            switch (track) {
            // Every reply, refused or not, sends the request for the next track. Track 49, a short
            // reply and track 0 are ignored without breaking the chain.
            case 3: // a track the table has no row for
                step = s.positionReply(4, bytesOf({49, 1, 2, 1}), EN);
                break;
            case 4: // short reply
                step = s.positionReply(3, bytesOf({4, 1, 2}), EN);
                break;
            case 5:
                step = s.positionReply(4, bytesOf({0, 1, 2, 1}), EN);
                break;
            default:
                // The reply carries the track number, the angle split into 128s, and a flag. Track
                // 2's angle 600 arrives as {2, 4, 88, 2}.
                step = s.positionReply(4, bytesOf({track, a / 128, a % 128, track % 3}), EN);
            }
            if (track < 48) {
                QCOMPARE(step.send, (std::vector<KRVMessage>{msg(31, {track + 1})}));
                QVERIFY(step.pausePoll);
                QCOMPARE(s.KRxInstelFase, qint64(1));
            }
        }
        QVERIFY(step.send.empty());
        QCOMPARE(s.KRxReadingPosition, qint64(0));
        // The 48th reply sends nothing, clears KRxReadingPosition and enters the edit phase.
        // Entering edit is what sets the zero point from row 0's 300.
        QCOMPARE(s.KRxInstelFase, qint64(3));
        QVERIFY(s.controls.instruction.isEmpty());
        QCOMPARE(s.KRxZeroPoint, qint64(300));
        // Track n lands in row n − 1, and the flag is stored as received, without being reduced to
        // 0 or 1.
        QCOMPARE(s.AfrittenTabel[1], (std::array<qint64, 3>{600, 2, 0})); // the flag as it came
        QCOMPARE(s.AfrittenTabel[2], (std::array<qint64, 3>{3333, 1, 0}));
        QCOMPARE(s.AfrittenTabel[3], (std::array<qint64, 3>{4444, 1, 0}));
        QCOMPARE(s.AfrittenTabel[4], (std::array<qint64, 3>{0, 0, 0}));
        // Reading fills only the table. The recorded first-side ends stay as they were.
        QCOMPARE(s.AfrittenInitialisatie, recorded);
        QCOMPARE(s.AfrittenTabel[47], (std::array<qint64, 3>{14400, 0, 0}));
        QCOMPARE(s.AfrittenTabel[48], (std::array<qint64, 3>{0, 0, 0}));
    }

    void positionReplyWithoutAChainIsStoredOnly()
    {
        KRxSetup s = editingPair(1);
        const KRxStep step = s.positionReply(4, bytesOf({7, 10, 5, 1}), EN);
        QVERIFY(step.send.empty());
        // Without a running chain the reply is still stored: track 7 goes to row 6 as 10 × 128 + 5
        // = 1285. No next request is sent.
        QCOMPARE(s.AfrittenTabel[6], (std::array<qint64, 3>{1285, 1, 0}));
        QCOMPARE(s.KRxReadingPosition, qint64(0));
    }

    // ---- Write chain ----

    void writeChain()
    {
        KRxSetup s = editing();
        s.AfrittenTabel[0] = {16383, 3, 0};  // the flag goes out as its lowest bit
        s.AfrittenTabel[24] = {8192, 2, 0};
        s.AfrittenTabel[1] = {1, -1, 0};
        KRxStep step = s.writeAll(QStringLiteral("DE"));
        QCOMPARE(s.controls.instruction, QStringLiteral("Schreiben, bitte warten ..."));
        QVERIFY(!s.controls.writeAll);
        // The write chain interleaves the two ends of each pair: track 1, then 25, then 2, then
        // 26, and so on, one request per saved reply.
        std::vector<KRVMessage> sent = step.send;
        QVERIFY(step.pausePoll);
        for (int reply = 1; reply < 48; ++reply) {
            step = s.savedReply(EN);
            QCOMPARE(step.send.size(), size_t(1));
            sent.push_back(step.send[0]);
            QCOMPARE(s.KRxInstelFase, qint64(3));
            QCOMPARE(s.controls.instruction, QStringLiteral("Schreiben, bitte warten ..."));
        }
        QCOMPARE(sent.size(), size_t(48));
        // Angle 16383 goes out as {127, 127}. Flags 3, 2 and -1 go out as their lowest bit: 1, 0
        // and 1.
        QCOMPARE(sent[0], msg(38, {1, 127, 127, 1}));
        QCOMPARE(sent[1], msg(38, {25, 64, 0, 0}));
        QCOMPARE(sent[2], msg(38, {2, 0, 1, 1}));
        // Row 25 from editing() holds 2500, sent as 19 × 128 + 68.
        QCOMPARE(sent[3], msg(38, {26, 19, 68, 1})); // 2500
        QCOMPARE(sent[47], msg(38, {48, 36, 92, 1})); // 4700
        // Every byte sent stays below 0x80, including for the out-of-range flags above.
        for (const KRVMessage &m : sent)
            for (uint8_t b : m.Data)
                QVERIFY(b < 0x80);
        step = s.savedReply(EN);
        QVERIFY(step.send.empty());
        QCOMPARE(s.KRxSavingPosition, qint64(0));
        QCOMPARE(s.KRxInstelFase, qint64(3));
        QVERIFY(s.controls.instruction.isEmpty());
    }

    // Write Positions and Update KRV show the same progress text, in the application's language.
    void writingText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN") << "EN" << "Writing, please wait ...";
        QTest::newRow("NL") << "NL" << "Schrijven, even wachten ...";
        QTest::newRow("DE") << "DE" << "Schreiben, bitte warten ...";
    }
    void writingText()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        KRxSetup all = editing();
        all.writeAll(language);
        QCOMPARE(all.controls.instruction, text);
        KRxSetup pair = editingPair(3);
        pair.updatePair(language);
        QCOMPARE(pair.controls.instruction, text);
    }

    void savedReplyWithoutAChainEntersEdit()
    {
        KRxSetup s;
        // A saved reply with no write in progress resets KRxSavingPosition and enters edit without
        // sending anything.
        s.KRxSavingPosition = 9;
        const KRxStep step = s.savedReply(EN);
        QVERIFY(step.send.empty());
        QCOMPARE(s.KRxSavingPosition, qint64(0));
        QCOMPARE(s.KRxInstelFase, qint64(3));
    }

    void noPositionRequestOutsideTheTracks()
    {
        KRxSetup s = editing();
        // Track numbers outside 1 to 48 produce no request. Track 48 reads row 47, which is 4700,
        // sent as 36 × 128 + 92.
        for (qint64 track : {qint64(-1), qint64(0), qint64(49), qint64(300)}) {
            QVERIFY(s.savePosition(track).send.empty());
            QVERIFY(s.readPosition(track).send.empty());
        }
        QCOMPARE(s.savePosition(48).send, (std::vector<KRVMessage>{msg(38, {48, 36, 92, 1})}));
        QCOMPARE(s.readPosition(48).send, (std::vector<KRVMessage>{msg(31, {48})}));
    }

    // ---- Erase ----

    void eraseDialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("EN") << "EN" << "Attention: This will erase ALL your tracks from your KRV !!" << "Continue"
                            << "Cancel";
        QTest::newRow("NL") << "NL" << "Let op: ALLE ingestelde afritten in de KRV worden gewist !!" << "Doorgaan"
                            << "Annuleren";
        QTest::newRow("DE") << "DE" << "Achtung: ALLE Spuren in ihr KRV werden gelöscht !!" << "Weiter"
                            << "Abbrechen";
    }

    void eraseDialog()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, action);
        QFETCH(QString, cancel);
        // The erase confirmation texts come from the language code alone, with no setup state
        // involved.
        const KRxEraseDialog d = KRxEraseDialogFor(language);
        QCOMPARE(d.message, message);
        QCOMPARE(d.action, action);
        QCOMPARE(d.cancel, cancel);
    }

    void erasedNotice_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        // A notice is expected only for a length-1 reply carrying the confirmation byte in EN, NL
        // or DE. Every other row yields no notice.
        const int ok = KRVEraseConfirmation;
        QTest::newRow("EN") << 1 << ok << "EN" << "KRx Positions in the KRV have been erased";
        QTest::newRow("NL") << 1 << ok << "NL" << "KRx Posities in de KRV zijn gewist";
        QTest::newRow("DE") << 1 << ok << "DE" << "KRx Positionen in der KRV sind gelöscht";
        QTest::newRow("other language") << 1 << ok << "FR" << QString();
        QTest::newRow("other byte") << 1 << ok + 1 << "EN" << QString();
        QTest::newRow("length 0") << 0 << ok << "EN" << QString();
        QTest::newRow("length 2") << 2 << ok << "EN" << QString();
    }

    void erasedNotice()
    {
        QFETCH(int, length);
        QFETCH(int, byte);
        QFETCH(QString, language);
        QFETCH(QString, notice);
        KRxSetup s = editingPair(4);
        const KRxTable before = s.AfrittenTabel;
        const KRxStep step = s.erasedReply(static_cast<uint8_t>(length), bytesOf({byte}), language);
        QCOMPARE(step.notice.value_or(QString()), notice);
        QVERIFY(step.send.empty());
        // The erase reply never alters the window's table or phase.
        QCOMPARE(s.AfrittenTabel, before);
        QCOMPARE(s.KRxInstelFase, qint64(3));
    }

    // ---- Pair editor ----

    void showPair_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("active");
        QTest::newRow("EN") << "EN" << "Active";
        QTest::newRow("NL") << "NL" << "Actief";
        QTest::newRow("DE") << "DE" << "Activ";
    }

    void showPair()
    {
        QFETCH(QString, language);
        QFETCH(QString, active);
        KRxSetup s = editingPair(5);
        // 8192 shows as "180.00°" and 0 as "000.00°". Track numbers are zero-padded to two digits.
        s.AfrittenTabel[4] = {8192, 1, 0};
        s.AfrittenTabel[28] = {0, 1, 0};
        s.showPair(language);
        QCOMPARE(s.controls.afritA, QStringLiteral("05 ="));
        QCOMPARE(s.controls.afritB, QStringLiteral("29 ="));
        QCOMPARE(s.controls.angleA, QStringLiteral("180.00°"));
        QCOMPARE(s.controls.angleB, QStringLiteral("000.00°"));
        QCOMPARE(s.controls.active, active);
        s.AfrittenTabel[28][colFlag] = 0;
        s.showPair(language);
        QCOMPARE(s.controls.active, Texts::get("krv", "labelKRxPositionActive.off", language));
        // With no pair chosen, both track fields and the status read "--" and the angle fields are
        // emptied.
        s.KRxAfrit = 0;
        s.showPair(language);
        QCOMPARE(s.controls.afritA, QStringLiteral("--"));
        QCOMPARE(s.controls.afritB, QStringLiteral("--"));
        QCOMPARE(s.controls.active, QStringLiteral("--"));
        QVERIFY(s.controls.angleA.isEmpty() && s.controls.angleB.isEmpty());
    }

    void inactiveTextsByLanguage()
    {
        QCOMPARE(Texts::get("krv", "labelKRxPositionActive.off", "EN"), QStringLiteral("Inactive"));
        QCOMPARE(Texts::get("krv", "labelKRxPositionActive.off", "NL"), QStringLiteral("Inactief"));
        QCOMPARE(Texts::get("krv", "labelKRxPositionActive.off", "DE"), QStringLiteral("Inactiv"));
    }

    void pairArrows()
    {
        KRxSetup s = editing();
        // Down is refused below pair 1, so with none chosen it stays at 0. Up goes from 0 to 1.
        s.pairDown(EN); // no pair chosen: only Up acts
        QCOMPARE(s.KRxAfrit, qint64(0));
        s.pairUp(EN);
        QCOMPARE(s.KRxAfrit, qint64(1));
        QCOMPARE(s.controls.afritA, QStringLiteral("01 ="));
        QVERIFY(s.controls.green && s.controls.red && s.controls.state && !s.controls.update);
        s.pairDown(EN);
        QCOMPARE(s.KRxAfrit, qint64(1));
        while (s.KRxAfrit < 24)
            s.pairUp(EN);
        // Up stops at pair 24, whose far end is track 48.
        s.pairUp(EN);
        QCOMPARE(s.KRxAfrit, qint64(24));
        QCOMPARE(s.controls.afritB, QStringLiteral("48 ="));
        s.KRxInstelFase = KRxSetup::KRxFaseOtherSide;
        // In the other-side phase Down still moves, but Up only works in the edit phase.
        s.pairDown(EN);
        QCOMPARE(s.KRxAfrit, qint64(23));
        s.pairUp(EN); // Up only in the edit phase
        QCOMPARE(s.KRxAfrit, qint64(23));
    }

    void statusSwitchesThePairAndArrowsPutItBack()
    {
        KRxSetup s = editingPair(5);
        // Status flips both rows' flags together and sets the backup's changed marker, so Update
        // KRV becomes enabled.
        KRxStep step = s.pairState(EN);
        QVERIFY(step.redraw);
        QCOMPARE(s.AfrittenTabel[4][colFlag], qint64(0));
        QCOMPARE(s.AfrittenTabel[28][colFlag], qint64(0));
        QCOMPARE(s.AfrittenBackup[3], qint64(1));
        QVERIFY(!s.controls.green && !s.controls.red && s.controls.update);
        QCOMPARE(s.controls.active, QStringLiteral("Inactive"));
        s.pairState(EN);
        QCOMPARE(s.AfrittenTabel[4][colFlag], qint64(1));
        QCOMPARE(s.AfrittenBackup[3], qint64(1)); // still changed
        s.pairState(EN);
        // Row 4's angle is changed by hand. Moving away from an unwritten pair must restore both
        // rows from the backup.
        s.AfrittenTabel[4][colAngle] = 4321;
        s.pairUp(EN);
        QCOMPARE(s.KRxAfrit, qint64(6));
        QCOMPARE(s.AfrittenTabel[4], (std::array<qint64, 3>{400, 1, 0}));
        QCOMPARE(s.AfrittenTabel[28], (std::array<qint64, 3>{2800, 1, 0}));
        // The backup now holds pair 6: rows 5 and 29 at 500 and 2900, flag 1, not changed.
        QCOMPARE(s.AfrittenBackup, (std::array<qint64, 4>{500, 2900, 1, 0}));
    }

    void updatedPairIsNotPutBack()
    {
        KRxSetup s = editingPair(5);
        s.pairState(EN);
        KRxStep step = s.updatePair(EN);
        // Writes the near end first, track 5 at 3 × 128 + 16 = 400 with flag 0. The backup takes
        // the written values and its changed marker is cleared.
        QCOMPARE(step.send, (std::vector<KRVMessage>{msg(38, {5, 3, 16, 0})}));
        QVERIFY(step.pausePoll);
        QCOMPARE(s.AfrittenBackup, (std::array<qint64, 4>{400, 2800, 0, 0}));
        QVERIFY(!s.controls.update);
        QCOMPARE(s.controls.instruction, QStringLiteral("Writing, please wait ..."));
        step = s.savedReply(EN);
        // The saved reply sends the far end, track 29 at 21 × 128 + 112 = 2800. The next saved
        // reply ends the write.
        QCOMPARE(step.send, (std::vector<KRVMessage>{msg(38, {29, 21, 112, 0})}));
        step = s.savedReply(EN);
        QVERIFY(step.send.empty());
        QCOMPARE(s.KRxInstelFase, qint64(3));
        QVERIFY(s.controls.instruction.isEmpty());
        QVERIFY(!s.controls.green && !s.controls.red && s.controls.state);
        s.pairDown(EN);
        // The written pair is not restored when moving away, so row 4 keeps flag 0.
        QCOMPARE(s.AfrittenTabel[4][colFlag], qint64(0));
    }

    void pairWithDifferingFlags()
    {
        KRxSetup s = editing();
        s.AfrittenTabel[6][colFlag] = 0; // track 7 off, track 31 on, as a controller may hold it
        while (s.KRxAfrit < 7)
            s.pairUp(EN);
        QCOMPARE(s.controls.active, QStringLiteral("Inactive"));
        QVERIFY(!s.controls.green && s.controls.red);
        s.pairState(EN);
        // Status sets both rows to 1 because their And was 0. Moving away then restores both to
        // the backup's And, which is 0.
        QCOMPARE(s.AfrittenTabel[6][colFlag], qint64(1));
        QCOMPARE(s.AfrittenTabel[30][colFlag], qint64(1));
        s.pairUp(EN);
        QCOMPARE(s.AfrittenTabel[6][colFlag], qint64(0));
        QCOMPARE(s.AfrittenTabel[30][colFlag], qint64(0)); // both get the And of the two
    }

    void restartForgetsTheChangedPair()
    {
        KRxSetup s = editingPair(5);
        s.pairState(EN);
        s.enterPhase(KRxSetup::KRxFaseOneSide, EN); // Restart Setup
        for (int r = 0; r < kRows; ++r)
            s.AfrittenTabel[r] = {10 * r + 5, 1, 0};
        s.enterPhase(KRxSetup::KRxFaseEdit, EN);
        s.pairUp(EN);
        QCOMPARE(s.KRxAfrit, qint64(1));
        // Entering phase one dropped the changed pair 5, so moving to pair 1 leaves row 4 at its
        // new value 45 instead of restoring 400.
        QCOMPARE(s.AfrittenTabel[23], (std::array<qint64, 3>{235, 1, 0}));
        QCOMPARE(s.AfrittenTabel[47], (std::array<qint64, 3>{475, 1, 0}));
        QCOMPARE(s.AfrittenTabel[4], (std::array<qint64, 3>{45, 1, 0}));
    }

    void pairButtonsWithoutAPairBeep()
    {
        KRxSetup s = editing();
        const KRxTable before = s.AfrittenTabel;
        // A braced list runs its calls left to right, so each of the four buttons is tried on the
        // same pair-less state.
        for (KRxStep step : {s.pairState(EN), s.greenSide(), s.redSide(), s.updatePair(EN)}) {
            QVERIFY(step.beep);
            QVERIFY(step.send.empty());
        }
        QCOMPARE(s.AfrittenTabel, before);
        QCOMPARE(s.KRxInstelAfrit, qint64(-1));
    }

    void greenAndRedSide_data()
    {
        QTest::addColumn<bool>("red");
        QTest::addColumn<qint64>("trackAngle");
        QTest::addColumn<qint64>("sensor");
        QTest::addColumn<qint64>("row");
        QTest::addColumn<KRVMessage>("request");
        // Green aims at row 4's own angle: 9196 is 71 × 128 + 108. The third byte changes between
        // the two rows as the test sets it.
        QTest::newRow("green, up") << false << qint64(9196) << qint64(1000) << qint64(4)
                                   << msg(36, {71, 108, 1});
        QTest::newRow("green, down") << false << qint64(9197) << qint64(1000) << qint64(4)
                                     << msg(36, {71, 109, 0});
        // Red aims half a turn from row 4: 0 + 8192 = 8192, and 10000 + 8192 − 16384 = 1808. 16383
        // gives 8191, which is 63 × 128 + 127.
        QTest::newRow("red at 0 drives to 8192") << true << qint64(0) << qint64(8000) << qint64(28)
                                                 << msg(36, {64, 0, 1});
        QTest::newRow("red at 10000 drives to 1808") << true << qint64(10000) << qint64(9000) << qint64(28)
                                                     << msg(36, {14, 16, 0});
        QTest::newRow("red at 16383") << true << qint64(16383) << qint64(8191) << qint64(28)
                                      << msg(36, {63, 127, 1});
    }

    void greenAndRedSide()
    {
        QFETCH(bool, red);
        QFETCH(qint64, trackAngle);
        QFETCH(qint64, sensor);
        QFETCH(qint64, row);
        QFETCH(KRVMessage, request);
        KRxSetup s = editingPair(5);
        s.AfrittenTabel[4][colAngle] = trackAngle;
        s.AfrittenTabel[28][colAngle] = 1; // not used: the red end aims opposite track 5
        angle(s, sensor);
        const KRxStep step = red ? s.redSide() : s.greenSide();
        QCOMPARE(s.KRxInstelAfrit, row);
        QCOMPARE(step.send, std::vector<KRVMessage>{request});
    }

    void recordAgainInTheEditPhase()
    {
        KRxSetup s = editingPair(5); // rows 3, 4, 5 at 300, 400, 500
        QVERIFY(s.recordPosition(0, EN).beep); // no end chosen
        s.greenSide();
        // Green chooses row 4 at 400. 470 lies outside the ±54 band around it, so recording stays
        // off.
        angle(s, 470);
        QVERIFY(!s.controls.saveTrack); // half-width 54 around 400
        angle(s, 420, 1);
        QVERIFY(!s.controls.saveTrack);
        // The edit window is bounded by the neighbouring rows 300 and 500.
        QCOMPARE(s.KRxMinimumAngle, qint64(300));
        QCOMPARE(s.KRxMaximumAngle, qint64(500));
        angle(s, 420);
        QVERIFY(s.controls.saveTrack);
        const KRxStep step = s.recordPosition(0, EN);
        QVERIFY(!step.beep && step.redraw);
        QCOMPARE(s.AfrittenTabel[4][colAngle], qint64(420));
        QCOMPARE(s.AfrittenBackup[3], qint64(1));
        // Recording stores the angle, marks the backup as changed, enables Update and clears the
        // chosen end, so a second press beeps.
        QCOMPARE(s.KRxInstelAfrit, qint64(-1));
        QVERIFY(!s.controls.saveTrack && s.controls.update);
        QCOMPARE(s.controls.angleA, KRxAngleText(420));
        QVERIFY(s.recordPosition(0, EN).beep);

        s.redSide();
        // Red now aims at row 4's new angle plus half a turn, 8612. 90 past that still enables
        // recording, and 8702 lands in row 28.
        angle(s, 8192 + 420 + 90);
        QVERIFY(s.controls.saveTrack);
        s.recordPosition(0, EN);
        QCOMPARE(s.AfrittenTabel[28][colAngle], qint64(8702));
    }

    // ---- Outside input ----

    void anyRepliesAndPressesKeepRequestsAndTablesSound()
    {
        // A fixed seed: the same run every time, over every phase and operation.
        QRandomGenerator random(12);
        KRxSetup s;
        // 20000 random replies and presses over every phase. Each step must keep data bytes below
        // 0x80 and track numbers in commands 31 and 38 within 1 to 48. It must also keep the
        // angle, the pair index and every table angle in range.
        for (int i = 0; i < 20000; ++i) {
            DataBytes d{};
            for (uint8_t &b : d)
                b = static_cast<uint8_t>(random.bounded(256));
            const auto length = static_cast<uint8_t>(random.bounded(9));
            const qint64 motor = random.bounded(5);
            KRxStep step;
            // Values 17 to 19 fall through to angleReply, so angle replies come up most often.
            switch (random.bounded(20)) {
            case 0: step = s.startSetup(true, EN); break;
            case 1: step = s.cancelSetup(EN); break;
            case 2: step = s.deleteLast(); break;
            case 3: step = s.otherSide(EN); break;
            case 4: step = s.positionReply(length, d, EN); break;
            case 5: step = s.savedReply(EN); break;
            case 6: step = s.erasedReply(length, d, EN); break;
            case 7: step = s.writeAll(EN); break;
            case 8: step = s.readAll(EN); break;
            case 9: step = s.pairUp(EN); break;
            case 10: step = s.pairDown(EN); break;
            case 11: step = s.pairState(EN); break;
            case 12: step = s.greenSide(); break;
            case 13: step = s.redSide(); break;
            case 14: step = s.updatePair(EN); break;
            // Phases 0 to 4. Phase 4 is the refused case.
            case 15: step = s.enterPhase(random.bounded(5), EN); break;
            case 16: step = s.recordPosition(motor, EN); break;
            default: step = s.angleReply(length, d, motor); break;
            }
            for (const KRVMessage &m : step.send) {
                for (uint8_t b : m.Data)
                    QVERIFY2(b < 0x80, qPrintable(QStringLiteral("request %1 at step %2").arg(m.Command).arg(i)));
                if (m.Command == 31 || m.Command == 38)
                    QVERIFY(m.Data[0] >= 1 && m.Data[0] <= 48);
            }
            QVERIFY(s.KRxAngle >= 0 && s.KRxAngle < kTurn);
            QVERIFY(s.KRxAfrit >= 0 && s.KRxAfrit <= 24);
            for (int r = 0; r < kRows; ++r)
                QVERIFY(s.AfrittenTabel[r][colAngle] >= 0 && s.AfrittenTabel[r][colAngle] < kTurn);
        }
    }

    // ---- A whole setup against the simulated sensor ----

    void simulatedSensorBehindTheScriptedController()
    {
        SimController controller(3);
        SimAngle sensor;
        sensor.attach(controller);
        // Command 3 is answered from a script every time. Command 31 is scripted for one answer
        // only.
        controller.answer(3, {SimController::reply(3, {0, 12, 0})});
        controller.answerOnce(31, {SimController::reply(31)});
        sensor.angle = 8192;
        sensor.angleLength = 4;
        sensor.statusWord = 0x400;
        SimController::Message request;
        request.address = 3;
        request.command = 30;
        request.length = 1;
        request.data[0] = 2;
        // Angle 8192 becomes {64, 0}, and status word 0x400, which is 8 × 128, becomes {8, 0}, in
        // a length-4 reply.
        QCOMPARE(controller.handle(request), (QList<SimController::Message>{{3, 30, 4, {64, 0, 8, 0}}}));
        request.command = 3;
        request.length = 0;
        QCOMPARE(controller.handle(request).first().data[1], uint8_t(12)); // scripts answer the rest
        request.command = 31;
        request.length = 1;
        request.data[0] = 1;
        // The one-time script answers the first track request with length 0. The sensor itself
        // answers the next one with four bytes.
        QCOMPARE(controller.handle(request).first().length, uint8_t(0)); // a one-time script goes first
        QCOMPARE(controller.handle(request).first().length, uint8_t(4));
    }

    void wholeSetupWithTheSimulatedSensor()
    {
        SimAngle sensor;
        KRxSetup s;
        QList<QString> notices;
        // Requests go to the sensor; its replies come back one by one, as the
        // dispatcher would hand them over. Angle requests are the poll's.
        std::function<void(const KRxStep &)> run = [&](const KRxStep &step) {
            if (step.notice)
                notices << *step.notice;
            for (const KRVMessage &m : step.send) {
                QVERIFY(m.Command < 0x80);
                for (uint8_t b : m.Data)
                    QVERIFY(b < 0x80);
                const QList<SimAngle::Message> replies = sensor.handle(m.Command, m.Length, m.Data).value();
                for (const SimAngle::Message &r : replies) {
                    switch (r.command) {
                    case 31: run(s.positionReply(r.length, r.data, EN)); break;
                    case 38: run(s.savedReply(EN)); break;
                    case 98: run(s.erasedReply(r.length, r.data, EN)); break;
                    default: break;
                    }
                }
            }
        };
        // Polls as command 30 with byte 2 and feeds the single reply to angleReply.
        const auto poll = [&](qint64 motor = 0) {
            const SimAngle::Message r = sensor.handle(30, 1, bytesOf({2})).value().first();
            run(s.angleReply(r.length, r.data, motor));
        };

        run(s.startSetup(true, EN));
        // Five ends crossing the turn's zero: 300 and 1100 are unwrapped past 16383.
        for (qint64 a : {15000, 15700, 16383, 300, 1100}) {
            sensor.angle = a;
            poll();
            run(s.recordPosition(0, EN));
        }
        QCOMPARE(s.KRxInstelAfrit, qint64(5));
        run(s.otherSide(EN));
        // Other Side's drive request reached the sensor and aims at row 24.
        QCOMPARE(sensor.goToAngle.value_or(-1), s.AfrittenTabel[24][colAngle]);
        int recorded = 0;
        while (s.KRxInstelAfrit < kRows) {
            // Each stop lands 7 past the previous reading. Five records fill the flagged rows,
            // matching the five first-side ends.
            sensor.angle += 7; // where the bridge really stops
            poll();
            run(s.recordPosition(0, EN));
            ++recorded;
        }
        QCOMPARE(recorded, 5);
        QVERIFY(s.controls.writeAll);
        run(s.writeAll(EN));
        QCOMPARE(s.KRxInstelFase, qint64(3));
        for (int r = 0; r < kRows; ++r) {
            // After the write chain, the sensor's stored positions match the table row for row.
            QCOMPARE(sensor.positions[r].angle, s.AfrittenTabel[r][colAngle]);
            QCOMPARE(sensor.positions[r].flag, s.AfrittenTabel[r][colFlag]);
        }
        const KRxTable written = s.AfrittenTabel;

        run(s.startSetup(true, EN)); // Restart Setup empties the window's table
        run(s.readAll(EN));
        QCOMPARE(s.KRxInstelFase, qint64(3));
        QCOMPARE(s.AfrittenTabel, written);
        // Reading back reproduces the written table, and entering edit takes the zero point 15000
        // from row 0.
        QCOMPARE(s.KRxZeroPoint, qint64(15000));

        KRVMessage erase;
        erase.Command = 98;
        erase.Length = 1;
        erase.Data[0] = KRVEraseConfirmation;
        KRxStep eraseStep;
        eraseStep.send = {erase};
        // The erase request is sent directly. Its reply yields the English notice, the sensor
        // counts one erasure, and the window's table stays as written.
        run(eraseStep);
        QCOMPARE(notices, QList<QString>{"KRx Positions in the KRV have been erased"});
        QCOMPARE(sensor.erasures, 1);
        QCOMPARE(s.AfrittenTabel, written); // the window keeps what it holds
    }
};

ORVANEL_TEST_MAIN(TestKrxSetup)
#include "tst_krxsetup.moc"
