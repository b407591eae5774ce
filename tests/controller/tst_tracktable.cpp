// The track table of the angle sensor as plain rules: the table computed from
// one side's recorded ends, the recording ranges, the direction rule, the
// angle and level texts and the write order. No window.
#include "testmain.h"

#include "controller/tracktable.h"

using namespace KRxTrack;

namespace {

// {row, angle, flag}
using RowCheck = QList<qint64>;

// Fills the given cells first and sets every other cell to -1, which marks it as empty.
KRxRecorded recordedOf(std::initializer_list<qint64> cells)
{
    KRxRecorded r{};
    r.fill(-1);
    int i = 0;
    for (qint64 c : cells)
        r[i++] = c;
    return r;
}

// Returns a zeroed table with only the angle column set on the given rows.
KRxTable tableWith(std::initializer_list<std::pair<int, qint64>> angles)
{
    KRxTable t{};
    for (const auto &[row, angle] : angles)
        t[row][colAngle] = angle;
    return t;
}

} // namespace

// Declared as metatypes so they can serve as QTest data columns.
Q_DECLARE_METATYPE(KRxRecorded)
Q_DECLARE_METATYPE(KRxTable)
Q_DECLARE_METATYPE(KRxRangeInput)

class TestTrackTable : public QObject
{
    Q_OBJECT

private slots:
    // Columns: the recorded ends, spot checks of {row, angle, flag}, and how many first-side rows
    // carry flag 1. Angles run from 0 to 16383 per turn, and 8192 is the half turn.
    void calcTracks_data()
    {
        QTest::addColumn<KRxRecorded>("recorded");
        QTest::addColumn<QList<RowCheck>>("rows");
        QTest::addColumn<int>("presentOnFirstSide");

        // The single end takes row 0. Rows 1 to 23 step 341 from it (row 23 = 1000 + 23 × 341 =
        // 8843), and row 24 is 1000 + 8192. Row 46 wraps: 9192 + 22 × 341 - 16384 = 310.
        QTest::newRow("one end at 1000")
            << recordedOf({1000})
            << QList<RowCheck>{{0, 1000, 1}, {1, 1341, 0}, {23, 8843, 0}, {24, 9192, 1},
                               {25, 9533, 0}, {46, 310, 0}, {47, 651, 0}}
            << 1;

        // Each end is i times a 48th of a turn, rounded: i = 2 gives 32792 / 48 = 683. Every row
        // is flagged, and row i + 24 lies 8192 further on.
        KRxRecorded even = recordedOf({});
        QList<RowCheck> evenRows;
        for (int i = 0; i < 24; ++i) {
            even[i] = (16384 * i + 24) / 48; // to the nearest whole unit
            evenRows << RowCheck{i, even[i], 1} << RowCheck{i + 24, even[i] + 8192, 1};
        }
        QTest::newRow("24 ends 7.5 degrees apart") << even << evenRows << 24;

        // Measured from 100, both 2150 and 2250 lie nearest row 6, so they take rows 6 and 7 in
        // order. Empty rows are spaced evenly: 341 from 100 up to row 5, then (8292 - 2250) / 17 =
        // 355 from row 8 (row 8 = 2605).
        QTest::newRow("two ends in one slot stay")
            << recordedOf({100, 2150, 2250})
            << QList<RowCheck>{{1, 441, 0}, {5, 1805, 0}, {6, 2150, 1}, {7, 2250, 1},
                               {8, 2605, 0}, {23, 7930, 0}, {30, 10342, 1}, {31, 10442, 1}}
            << 3;
        // The run of 6050, 6150 and 6250 takes rows 2 to 4. Row 1 is halfway between 5000 and
        // 6050, giving 5525. Rows 5 onward step (13192 - 6250) / 20 = 347, giving row 5 = 6597.
        QTest::newRow("a run moves down one row")
            << recordedOf({5000, 6050, 6150, 6250})
            << QList<RowCheck>{{1, 5525, 0}, {2, 6050, 1}, {3, 6150, 1}, {4, 6250, 1}, {5, 6597, 0}, {29, 14789, 0}}
            << 4;
        // The run stays in rows 2 to 5. Row 1 = 803 / 2 = 401, and row 6 = 1286 + (8192 - 1286) /
        // 19 = 1649.
        QTest::newRow("equal deviations leave the run")
            << recordedOf({0, 803, 916, 1130, 1286})
            << QList<RowCheck>{{1, 401, 0}, {2, 803, 1}, {3, 916, 1}, {4, 1130, 1}, {5, 1286, 1}, {6, 1649, 0}}
            << 5;
        // 17000 passes the zero and is taken as 616 in row 5. Rows 1 to 4 step 2000 / 5 = 400 from
        // 15000, so row 4 = 15000 + 1600 - 16384 = 216.
        QTest::newRow("an end past the zero wraps")
            << recordedOf({15000, 17000})
            << QList<RowCheck>{{0, 15000, 1}, {1, 15400, 0}, {4, 216, 0}, {5, 616, 1}, {24, 6808, 1}, {29, 8808, 1}}
            << 2;
        // Only rows 22 and 23 are left before the half turn, so 7850 and 7950 are placed there and
        // 8050 and 8140 are dropped. Row 24 is the half turn from 0 (8192), and the gap steps 7850
        // / 22 = 356.
        QTest::newRow("crowding at the half turn drops the last ends")
            << recordedOf({0, 7850, 7950, 8050, 8140})
            << QList<RowCheck>{{1, 356, 0}, {21, 7476, 0}, {22, 7850, 1}, {23, 7950, 1}, {24, 8192, 1},
                               {25, 8548, 0}, {46, 16042, 1}, {47, 16142, 1}}
            << 3;
        // The run of rows 1 and 2 would fit its slots better one row lower,
        // but row 0 is the origin and is never moved over.
        QTest::newRow("a run down to row 1 stays above row 0")
            << recordedOf({0, 100, 500})
            << QList<RowCheck>{{0, 0, 1}, {1, 100, 1}, {2, 500, 1}, {3, 849, 0}, {23, 7829, 0},
                               {24, 8192, 1}, {25, 8292, 1}, {26, 8692, 1}}
            << 3;
        // The last gap is interpolated up to the half turn itself: (8192 - 7502) / 2.
        QTest::newRow("a gap in the last row ends at the half turn")
            << recordedOf({0, 7502})
            << QList<RowCheck>{{21, 7161, 0}, {22, 7502, 1}, {23, 7847, 0}, {47, 16039, 0}}
            << 2;
        // Cell 1 stays empty, so reading stops before 3000. The table matches the single-end case,
        // stepping 341 per row from 1000.
        KRxRecorded gap = recordedOf({1000});
        gap[2] = 3000;
        QTest::newRow("cells after an empty one are ignored")
            << gap << QList<RowCheck>{{5, 1000 + 5 * 341, 0}, {6, 1000 + 6 * 341, 0}} << 1;
        // With nothing recorded, every row is 0 and unflagged. calcTracks skips the opposite-side
        // check, since recorded[0] is -1.
        QTest::newRow("nothing recorded") << recordedOf({})
                                          << QList<RowCheck>{{0, 0, 0}, {24, 0, 0}, {47, 0, 0}} << 0;
        // 4000 lies before the first end and 25000 more than a turn past it. Neither is placed, so
        // only row 0 is flagged and row 1 is 5000 + 341.
        QTest::newRow("ends outside the half turn are not placed")
            << recordedOf({5000, 4000, 5000 + 20000})
            << QList<RowCheck>{{0, 5000, 1}, {1, 5341, 0}} << 1;
    }

    // Beyond the spot checks, every first-side row must lie within one turn, and row r + 24 must
    // be its opposite with the same flag.
    void calcTracks()
    {
        QFETCH(KRxRecorded, recorded);
        QFETCH(QList<RowCheck>, rows);
        QFETCH(int, presentOnFirstSide);

        const KRxTable t = CalcTracks(recorded);
        for (const RowCheck &row : rows) {
            QCOMPARE(t[row[0]][colAngle], row[1]);
            QCOMPARE(t[row[0]][colFlag], row[2]);
        }
        int present = 0;
        for (int r = 0; r < kSideRows; ++r) {
            present += t[r][colFlag] == 1;
            QVERIFY(t[r][colAngle] >= 0 && t[r][colAngle] < kTurn);
            if (recorded[0] == -1)
                continue; // no side, so no opposite side either
            // The opposite is the angle plus a half turn, wrapped: 9000 gives 17192 - 16384 = 808.
            QCOMPARE(t[r + 24][colAngle], (t[r][colAngle] + 8192) % kTurn);
            QCOMPARE(t[r + 24][colFlag], t[r][colFlag]);
        }
        QCOMPARE(present, presentOnFirstSide);
    }

    // Each byte gives 7 bits, with high × 128 + low, so (64, 0) gives 8192. Bit 7 of each byte is
    // dropped: 0xFF and 0x80 act as 127 and 0, giving 16256.
    void wireValue_data()
    {
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << 0 << 0 << qint64(0);
        QTest::newRow("half turn") << 64 << 0 << qint64(8192);
        QTest::newRow("largest") << 127 << 127 << qint64(16383);
        QTest::newRow("bit 7 set stays within a turn") << 0xFF << 0x80 << qint64(16256);
    }

    void wireValue()
    {
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(qint64, value);
        QCOMPARE(KRxWireValue(static_cast<uint8_t>(high), static_cast<uint8_t>(low)), value);
    }

    // Within reach means at most 90 apart around the circle: 16299 to 5 is 16384 - 16299 + 5 = 90,
    // while 16298 is 91 and falls outside.
    void withinReach_data()
    {
        QTest::addColumn<qint64>("angle");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<bool>("within");
        QTest::newRow("on target") << qint64(5) << qint64(5) << true;
        QTest::newRow("90 above") << qint64(95) << qint64(5) << true;
        QTest::newRow("91 above") << qint64(96) << qint64(5) << false;
        QTest::newRow("9 across zero") << qint64(16380) << qint64(5) << true;
        QTest::newRow("91 across zero") << qint64(16298) << qint64(5) << false;
        QTest::newRow("90 across zero") << qint64(16299) << qint64(5) << true;
        QTest::newRow("half a turn") << qint64(8197) << qint64(5) << false;
    }

    void withinReach()
    {
        QFETCH(qint64, angle);
        QFETCH(qint64, target);
        QFETCH(bool, within);
        // Both argument orders must agree, so the rule is symmetric.
        QCOMPARE(KRxWithinReach(angle, target), within);
        QCOMPARE(KRxWithinReach(target, angle), within);
    }

    // In these rows the direction is 1 exactly when (target - current) mod 16384 is at most 8196.
    // For 9000 to 500 that is 7884, giving 1; for 9000 to 816 it is 8200, giving 0.
    void direction_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<qint64>("direction");
        QTest::newRow("up 8196") << qint64(1000) << qint64(9196) << qint64(1);
        QTest::newRow("up 8197") << qint64(1000) << qint64(9197) << qint64(0);
        QTest::newRow("down 8500") << qint64(9000) << qint64(500) << qint64(1);
        QTest::newRow("down 8184") << qint64(9000) << qint64(816) << qint64(0);
        QTest::newRow("same angle") << qint64(4000) << qint64(4000) << qint64(1);
        QTest::newRow("short way up") << qint64(0) << qint64(100) << qint64(1);
        QTest::newRow("short way down") << qint64(100) << qint64(0) << qint64(0);
    }

    void direction()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, target);
        QFETCH(qint64, direction);
        // The target comes first in the call, and the current angle second.
        QCOMPARE(KRxDirection(target, current), direction);
    }

    // Adds a half turn and wraps: 10000 + 8192 - 16384 = 1808.
    void opposite()
    {
        QCOMPARE(KRxOpposite(0), qint64(8192));
        QCOMPARE(KRxOpposite(10000), qint64(1808));
        QCOMPARE(KRxOpposite(8192), qint64(0));
    }

    // The window spans the angles of the row's two neighbours, with its middle halfway between. An
    // angle is inside when strictly closer than half to the middle: 1200 ± 153 is inside with half
    // 154, while 1354 is not, and neither is the minimum 1000.
    void nearWindow_data()
    {
        QTest::addColumn<KRxTable>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("middle");
        QTest::addColumn<qint64>("half");
        QTest::addColumn<QList<qint64>>("inside");
        QTest::addColumn<QList<qint64>>("outside");

        QTest::newRow("row 5 between 1000 and 1682")
            << tableWith({{4, 1000}, {6, 1682}}) << 5 << qint64(1000) << qint64(1682) << qint64(1341) << qint64(295)
            << QList<qint64>{1047, 1341, 1635} << QList<qint64>{1046, 1636, 1000};
        // Row 47's 16000 is the minimum, and row 1's 700 plus a turn gives the maximum 17084. The
        // middle 16542 wraps to 158, and angles on both sides of zero (16047 and 653) count as
        // inside.
        QTest::newRow("row 0 wraps to row 47")
            << tableWith({{47, 16000}, {1, 700}}) << 0 << qint64(16000) << qint64(17084) << qint64(158)
            << qint64(496) << QList<qint64>{158, 16047, 653} << QList<qint64>{16046, 654};
        QTest::newRow("row 23 reaches row 24")
            << tableWith({{22, 7000}, {24, 7800}}) << 23 << qint64(7000) << qint64(7800) << qint64(7400)
            << qint64(354) << QList<qint64>{7400} << QList<qint64>{7046};
        QTest::newRow("400 apart") << tableWith({{2, 1000}, {4, 1400}}) << 3 << qint64(1000) << qint64(1400)
                                   << qint64(1200) << qint64(154) << QList<qint64>{1047, 1353}
                                   << QList<qint64>{1046, 1354};
        // A span of 91 or 93 gives half 0, so no angle is inside. A span of 90 gives half 1, so
        // only the middle itself is inside.
        QTest::newRow("91 apart: never") << tableWith({{2, 1000}, {4, 1091}}) << 3 << qint64(1000) << qint64(1091)
                                         << qint64(1045) << qint64(0) << QList<qint64>{}
                                         << QList<qint64>{1045, 1046};
        QTest::newRow("93 apart: never") << tableWith({{2, 1000}, {4, 1093}}) << 3 << qint64(1000) << qint64(1093)
                                         << qint64(1046) << qint64(0) << QList<qint64>{} << QList<qint64>{1046};
        QTest::newRow("90 apart: the middle only")
            << tableWith({{2, 1000}, {4, 1090}}) << 3 << qint64(1000) << qint64(1090) << qint64(1045) << qint64(1)
            << QList<qint64>{1045} << QList<qint64>{1044, 1046};
    }

    void nearWindow()
    {
        QFETCH(KRxTable, table);
        QFETCH(int, row);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(qint64, middle);
        QFETCH(qint64, half);
        QFETCH(QList<qint64>, inside);
        QFETCH(QList<qint64>, outside);

        const KRxNearWindow w = KRxNearEndWindow(table, row);
        QCOMPARE(w.minimum, minimum);
        QCOMPARE(w.maximum, maximum);
        QCOMPARE(w.middle, middle);
        QCOMPARE(w.half, half);
        for (qint64 a : inside)
            QVERIFY2(KRxInsideNearWindow(a, w), qPrintable(QString::number(a)));
        for (qint64 a : outside)
            QVERIFY2(!KRxInsideNearWindow(a, w), qPrintable(QString::number(a)));
    }

    // An enabled value of -1 expects the result to leave the enabled state unset. nearWindow says
    // whether a window comes back.
    void recordRange_data()
    {
        QTest::addColumn<KRxRangeInput>("in");
        QTest::addColumn<int>("enabled"); // -1 unchanged, 0 disabled, 1 enabled
        QTest::addColumn<bool>("nearWindow");

        const auto input = [](qint64 phase, qint64 afrit, qint64 angle, qint64 motor = 0) {
            KRxRangeInput in;
            in.phase = phase;
            in.instelAfrit = afrit;
            in.zeroPoint = 5000;
            in.minimumAngle = 5091;
            in.maximumAngle = 13142;
            in.angle = angle;
            // Angles below the zero point gain a full turn, so 4999 becomes 21383 and falls above
            // the maximum 13142.
            in.angleSetup = angle < 5000 ? angle + kTurn : angle;
            in.motorStatus = motor;
            return in;
        };
        // A zeroPoint of -1 means no first record yet, so any angle enables recording, even with
        // the motor running.
        KRxRangeInput first = input(1, 0, 100, 1);
        first.zeroPoint = -1;
        QTest::newRow("phase 0 leaves it") << input(0, 0, 6000) << -1 << false;
        QTest::newRow("phase 1 first record: any angle, motor running") << first << 1 << false;
        // In phase 1 the angle must lie strictly between the minimum and the maximum (5092 and
        // 13141 pass, 5091 and 13142 fail), and 24 records end it.
        QTest::newRow("phase 1 inside") << input(1, 1, 5092) << 1 << false;
        QTest::newRow("phase 1 on the minimum") << input(1, 1, 5091) << 0 << false;
        QTest::newRow("phase 1 below the maximum") << input(1, 1, 13141) << 1 << false;
        QTest::newRow("phase 1 on the maximum") << input(1, 1, 13142) << 0 << false;
        QTest::newRow("phase 1 just below the zero point") << input(1, 1, 4999) << 0 << false;
        QTest::newRow("phase 1 motor is not tested") << input(1, 1, 6000, 2) << 1 << false;
        QTest::newRow("phase 1 after 24 records") << input(1, 24, 6000) << 0 << false;
        // Phase 2 needs a row below 48, the motor at 0, and the angle within 90 of that row's
        // angle (3000). 3091 is 91 away and fails.
        QTest::newRow("phase 2 on the row") << input(2, 30, 3000) << 1 << false;
        QTest::newRow("phase 2 motor running") << input(2, 30, 3000, 1) << 0 << false;
        QTest::newRow("phase 2 too far") << input(2, 30, 3091) << 0 << false;
        QTest::newRow("phase 2 no row left") << input(2, 48, 3000) << 0 << false;
        QTest::newRow("phase 3 nothing chosen") << input(3, -1, 3000) << -1 << false;
        // The far end of row 30 passes at 9192, the opposite of its near end 1000, and fails at
        // its own angle 3000.
        QTest::newRow("phase 3 far end faces the near end's opposite") << input(3, 30, 9192) << 1 << false;
        QTest::newRow("phase 3 far end's own angle does not count") << input(3, 30, 3000) << 0 << false;
        // The near end (row 6 at 1000) is checked against the window from rows 5 and 7 (659 to
        // 1341), and the motor must be 0. The window is returned even when the check fails.
        QTest::newRow("phase 3 near end inside") << input(3, 6, 1000) << 1 << true;
        QTest::newRow("phase 3 near end, motor running") << input(3, 6, 1000, 3) << 0 << true;
        QTest::newRow("phase 3 near end outside") << input(3, 6, 1500) << 0 << true;
    }

    void recordRange()
    {
        QFETCH(KRxRangeInput, in);
        QFETCH(int, enabled);
        QFETCH(bool, nearWindow);
        // Row 6 (track 7) at 1000, its neighbours 341 apart; row 30 at 3000 with its near end at 1000.
        KRxTable t = tableWith({{5, 659}, {6, 1000}, {7, 1341}, {30, 3000}});
        const KRxRange range = KRxRecordRange(in, t);
        // enabled holds a value exactly when the row expects a change.
        QCOMPARE(range.enabled.has_value(), enabled != -1);
        if (enabled != -1)
            QCOMPARE(*range.enabled, enabled == 1);
        QCOMPARE(range.nearWindow.has_value(), nearWindow);
    }

    // Shows angle × 360 / 16384 with two decimals and three integer digits. 1 gives 0.022, shown
    // as 000.02, and 16383 gives 359.978, rounded to 359.98.
    void angleText_data()
    {
        QTest::addColumn<qint64>("angle");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("000.00°");
        QTest::newRow("1") << qint64(1) << QStringLiteral("000.02°");
        QTest::newRow("8192") << qint64(8192) << QStringLiteral("180.00°");
        QTest::newRow("16383") << qint64(16383) << QStringLiteral("359.98°");
    }

    void angleText()
    {
        QFETCH(qint64, angle);
        QFETCH(QString, text);
        QCOMPARE(KRxAngleText(angle), text);
    }

    // Bit 10 (0x400) and bit 11 (0x800) set the low and high fields, and the low byte is agc. Any
    // flag replaces the percentage: 0x400 alone shows "High!", while 0x800 alone or both flags
    // show "Low!!".
    void level_data()
    {
        QTest::addColumn<qint64>("word");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("agc");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::newRow("both flags") << qint64(0xC00 | 7) << QStringLiteral("Low!!") << qint64(7) << qint64(1) << qint64(1);
        QTest::newRow("gain low flag") << qint64(0x400) << QStringLiteral("High!") << qint64(0) << qint64(1) << qint64(0);
        QTest::newRow("gain high flag") << qint64(0x800) << QStringLiteral("Low!!") << qint64(0) << qint64(0) << qint64(1);
        QTest::newRow("gain 0") << qint64(0) << QStringLiteral("100%") << qint64(0) << qint64(0) << qint64(0);
        // Without flags, agc 0 shows 100% and 128 shows 50%; 254 and 255 both show 1%.
        QTest::newRow("gain 128") << qint64(128) << QStringLiteral("50%") << qint64(128) << qint64(0) << qint64(0);
        QTest::newRow("gain 254") << qint64(254) << QStringLiteral("1%") << qint64(254) << qint64(0) << qint64(0);
        QTest::newRow("gain 255") << qint64(255) << QStringLiteral("1%") << qint64(255) << qint64(0) << qint64(0);
        // Bits 8, 9, 12 and 13 change nothing: 0x3300 | 128 reads like 128.
        QTest::newRow("bits 8, 9, 12, 13 ignored")
            << qint64(0x3300 | 128) << QStringLiteral("50%") << qint64(128) << qint64(0) << qint64(0);
    }

    void level()
    {
        QFETCH(qint64, word);
        QFETCH(QString, text);
        QFETCH(qint64, agc);
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        const KRxLevel level = KRxLevelFor(word);
        QCOMPARE(level.text, text);
        QCOMPARE(level.agc, agc);
        QCOMPARE(level.low, low);
        QCOMPARE(level.high, high);
    }

    // Positions alternate a track and the one 24 above it, then move to the next track: 1, 25, 2,
    // 26 up to 24, 48.
    void writeOrder_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<int>("left");
        QTest::addColumn<QList<qint64>>("order");

        QList<qint64> all;
        for (qint64 n = 1; n <= 24; ++n)
            all << n << n + 24;
        QTest::newRow("all 48") << qint64(1) << 47 << all;
        QTest::newRow("pair 5") << qint64(5) << 1 << QList<qint64>{5, 29};
        QTest::newRow("pair 24") << qint64(24) << 1 << QList<qint64>{24, 48};
    }

    void writeOrder()
    {
        QFETCH(qint64, first);
        QFETCH(int, left);
        QFETCH(QList<qint64>, order);
        QList<qint64> written{first};
        // track takes each returned position so the next call continues from it; left counts the
        // remaining calls.
        for (qint64 track = first; left > 0; --left)
            written << (track = KRxNextSavingPosition(track));
        QCOMPARE(written, order);
    }
};

ORVANEL_TEST_MAIN(TestTrackTable)
#include "tst_tracktable.moc"
