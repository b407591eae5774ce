// The settings table as plain code: ranges and start values, value texts,
// the derived acceleration delay and what a slider move changes.
#include "testmain.h"

#include "controller/krvsettings.h"
#include "simsettings.h"

// Checks the controller's settings table as plain data and functions, with no window involved.
// KRVSettingRowFor finds a row by slider name, and KRVSettingRows yields every row in display
// order; each row carries a value field name, a range, a start value, a page step, a member
// pointer into KRVSettings and a text() function. The data-driven cases then check value texts,
// the delay that KRVCalcAccDelay derives, what KRVSettingMoved changes when one slider moves, and
// how KRVClampSetting keeps a value in range. The metatype declaration lets KRVSettings travel
// through QTest data columns.
Q_DECLARE_METATYPE(KRVSettings)

namespace {

// Looks a row up for cases that only pass names taken from the table; the assertion checks that
// the name is known before the pointer is dereferenced.
const KRVSettingRow &row(const char *slider)
{
    const KRVSettingRow *r = KRVSettingRowFor(QString::fromLatin1(slider));
    Q_ASSERT(r);
    return *r;
}

} // namespace

class TestKrvSettings : public QObject
{
    Q_OBJECT

private slots:
    // One data row per table entry, tagged by slider name; the columns are what KRVSettingRowFor
    // must return for that name.
    void rows_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("valueField");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pageStep");
        auto add = [](const char *slider, const char *field, int lo, int hi, int start, int step) {
            QTest::newRow(slider) << QString::fromLatin1(slider) << QString::fromLatin1(field) << lo << hi << start
                                  << step;
        };
        // In the order in which all value fields are written.
        add("sliderMinSpeed", "textMinSpeed", 0, 100, 50, 10);
        add("sliderMaxSpeed", "textMaxSpeed", 0, 100, 100, 10);
        // The older acceleration delay spans 0 to 6, and its text is in tenths of a second, so the
        // start value 6 reads 0.6s.
        add("sliderAccDelay", "textAccDelay", 0, 6, 6, 1);
        add("sliderSlowdownPositions", "textSlowdownPositions", 1, 4, 4, 1);
        add("sliderSLowdownAngle", "textSlowdownAngle", 5, 90, 30, 10);
        add("sliderEndspeedCorrection", "textEndspeedCorrection", 0, 40, 20, 5);
        add("sliderKickstartSpeed", "textKickstartSpeed", 0, 100, 100, 10);
        add("sliderKickstartDuration", "textKickstartDuration", 0, 20, 6, 5);
        add("sliderPWMFrequency", "textPWMFrequency", 0, 20, 20, 1);
        add("sliderStartDelay", "textStartDelay", 0, 127, 0, 10);
        add("sliderBellDelay", "textBellDelay", 0, 127, 0, 10);
        add("sliderEStopSensorDelay", "textEStopSensorDelay", 0, 127, 50, 10);
        add("sliderEndpointDelay", "textEndpointDelay", 0, 127, 40, 10);
        add("sliderShutdownDelay", "textShutdownDelay", 0, 127, 40, 10);
        // The firmware-6 acceleration delay spans 0 to 127, and its text is twice the value in
        // milliseconds, so the start value 30 reads 60ms and 127 reads 254ms.
        add("slider6AccDelay", "text6AccDelay", 0, 127, 30, 10);
        add("slider6MotorFactor", "text6MotorFactor", 32, 255, 128, 10);
        add("slider6PIDKp", "text6PIDKp", 1, 63, 16, 20);
        add("slider6PIDKi", "text6PIDKi", 1, 7, 3, 20);
        // Auto polarity 0 reads "--" rather than a number.
        add("sliderAutoPolarity", "textAutoPolarity", 0, 48, 0, 6);
        // Relay hold counts in eighths: 0 reads Auto, and each step adds 12.5%.
        add("sliderRelayHold", "textRelayHold", 0, 8, 0, 1);
    }
    // Checks every column against the row, and then reads the row's member pointer on a
    // default-constructed KRVSettings, so a new value set must start where the slider starts.
    void rows()
    {
        QFETCH(QString, slider);
        QFETCH(QString, valueField);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, start);
        QFETCH(int, pageStep);
        const KRVSettingRow *found = KRVSettingRowFor(slider);
        QVERIFY(found);
        const KRVSettingRow &r = *found;
        QCOMPARE(QString::fromLatin1(r.valueField), valueField);
        QCOMPARE(r.minimum, minimum);
        QCOMPARE(r.maximum, maximum);
        QCOMPARE(r.start, start);
        QCOMPARE(r.pageStep, pageStep);
        // A new set of values holds the start value.
        QCOMPARE(KRVSettings{}.*r.field, qint64(start));
    }

    // KRVSettingRows must yield the rows in this fixed order, which is also the order of
    // rows_data.
    void rowsKeepTheDisplayOrder()
    {
        const QStringList expected{
            "sliderMinSpeed",          "sliderMaxSpeed",         "sliderAccDelay",       "sliderSlowdownPositions",
            "sliderSLowdownAngle",     "sliderEndspeedCorrection", "sliderKickstartSpeed", "sliderKickstartDuration",
            "sliderPWMFrequency",      "sliderStartDelay",       "sliderBellDelay",      "sliderEStopSensorDelay",
            "sliderEndpointDelay",     "sliderShutdownDelay",    "slider6AccDelay",      "slider6MotorFactor",
            "slider6PIDKp",            "slider6PIDKi",           "sliderAutoPolarity",   "sliderRelayHold"};
        QStringList names;
        for (const KRVSettingRow &r : KRVSettingRows())
            names << QString::fromLatin1(r.slider);
        QCOMPARE(names, expected);
    }

    // Writes 1000, 1001 and so on through each row's member pointer, then reads them back in the
    // same order. If two rows shared one member, the later write would overwrite the earlier one,
    // and the earlier row would read back the wrong marker.
    void eachRowHasItsOwnField()
    {
        KRVSettings s;
        qint64 marker = 1000;
        for (const KRVSettingRow &r : KRVSettingRows())
            s.*r.field = marker++;
        marker = 1000;
        for (const KRVSettingRow &r : KRVSettingRows())
            QCOMPARE(s.*r.field, marker++);
    }

    // Value and text pairs: plain percentages, end speed correction shifted by 20 so that 0 reads
    // -20%, delays in tenths of a second, the firmware-6 delay doubled into milliseconds, and
    // relay hold in steps of 12.5%.
    void texts_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        auto add = [](const char *tag, const char *slider, qint64 value, const QString &text) {
            QTest::newRow(tag) << QString::fromLatin1(slider) << value << text;
        };
        add("min speed", "sliderMinSpeed", 50, "50%");
        add("max speed 0", "sliderMaxSpeed", 0, "0%");
        add("kickstart speed", "sliderKickstartSpeed", 100, "100%");
        // Correction 0, 20 and 40 cover both ends and the middle of the shifted range.
        add("correction 0", "sliderEndspeedCorrection", 0, "-20%");
        add("correction 20", "sliderEndspeedCorrection", 20, "0%");
        add("correction 40", "sliderEndspeedCorrection", 40, "20%");
        add("acc delay 0", "sliderAccDelay", 0, "0.0s");
        add("acc delay 6", "sliderAccDelay", 6, "0.6s");
        add("kickstart duration 20", "sliderKickstartDuration", 20, "2.0s");
        add("start delay 127", "sliderStartDelay", 127, "12.7s");
        add("bell delay 1", "sliderBellDelay", 1, "0.1s");
        add("e-stop delay 50", "sliderEStopSensorDelay", 50, "5.0s");
        add("end delay 40", "sliderEndpointDelay", 40, "4.0s");
        add("shutdown delay 33", "sliderShutdownDelay", 33, "3.3s");
        add("pwm", "sliderPWMFrequency", 20, "20kHz");
        add("positions", "sliderSlowdownPositions", 4, "4");
        add("angle", "sliderSLowdownAngle", 30, QStringLiteral("30") + QChar(176));
        add("fw6 acc delay 127", "slider6AccDelay", 127, "254ms");
        add("fw6 acc delay 0", "slider6AccDelay", 0, "0ms");
        add("motor factor", "slider6MotorFactor", 255, "255");
        add("kp", "slider6PIDKp", 63, "63");
        add("ki", "slider6PIDKi", 1, "1");
        add("auto polarity off", "sliderAutoPolarity", 0, "--");
        add("auto polarity 48", "sliderAutoPolarity", 48, "48");
        add("relay hold auto", "sliderRelayHold", 0, "Auto");
        // Relay hold multiplies by 12.5 and shows no trailing .0, so 2 reads 25% and 3 reads
        // 37.5%.
        add("relay hold 1", "sliderRelayHold", 1, "12.5%");
        add("relay hold 2", "sliderRelayHold", 2, "25%");
        add("relay hold 3", "sliderRelayHold", 3, "37.5%");
        add("relay hold 8", "sliderRelayHold", 8, "100%");
    }
    void texts()
    {
        QFETCH(QString, slider);
        QFETCH(qint64, value);
        QFETCH(QString, text);
        const KRVSettingRow *r = KRVSettingRowFor(slider);
        QVERIFY(r);
        // text() is the string the value field shows for a stored value.
        QCOMPARE(r->text(value), text);
    }

    // The columns are: whether the derived field is shown, the slowdown positions, T504 and the
    // maximum speed; the decimal in a tag is the unrounded result. The cases pin truncation (48.8
    // gives 48 and a tiny product gives 0), a ceiling of 127 reached by large products and by
    // speeds 0 and 1, and 0 whenever the field is hidden, whatever the other inputs.
    void calcAccDelay_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<qint64>("positions");
        QTest::addColumn<qint64>("T504");
        QTest::addColumn<qint64>("maxSpeed");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("2 x 500, speed 100: 48.8") << true << qint64(2) << qint64(500) << qint64(100) << qint64(48);
        QTest::newRow("speed 99: 49.79") << true << qint64(2) << qint64(500) << qint64(99) << qint64(49);
        QTest::newRow("speed 0: longest") << true << qint64(2) << qint64(500) << qint64(0) << qint64(127);
        QTest::newRow("4 x 16383: clamped") << true << qint64(4) << qint64(16383) << qint64(100) << qint64(127);
        // These two rows fix the edge: with one position and speed 100, T504 2602 still gives 126,
        // and 2603 is the first value to reach 127.
        QTest::newRow("just below the top") << true << qint64(1) << qint64(2602) << qint64(100) << qint64(126);
        QTest::newRow("exactly the top") << true << qint64(1) << qint64(2603) << qint64(100) << qint64(127);
        QTest::newRow("small: truncated to 0") << true << qint64(1) << qint64(1) << qint64(100) << qint64(0);
        QTest::newRow("speed 1") << true << qint64(1) << qint64(1) << qint64(1) << qint64(127);
        QTest::newRow("field hidden") << false << qint64(2) << qint64(500) << qint64(100) << qint64(0);
        QTest::newRow("field hidden, speed 0") << false << qint64(2) << qint64(500) << qint64(0) << qint64(0);
        // Multiplying the maximum qint64 by four positions would overflow, so the expected 127
        // requires the function to reach its ceiling without wrapping.
        QTest::newRow("huge T504 does not overflow")
            << true << qint64(4) << std::numeric_limits<qint64>::max() << qint64(100) << qint64(127);
    }
    void calcAccDelay()
    {
        QFETCH(bool, shown);
        QFETCH(qint64, positions);
        QFETCH(qint64, T504);
        QFETCH(qint64, maxSpeed);
        QFETCH(qint64, expected);
        QCOMPARE(KRVCalcAccDelay(shown, positions, T504, maxSpeed), expected);
    }

    void workedExampleShows96ms()
    {
        // Joins the two halves: 2 positions, T504 500 and speed 100 derive 48, and the firmware-6
        // delay row shows 48 doubled in milliseconds, as 96ms.
        QCOMPARE(row("slider6AccDelay").text(KRVCalcAccDelay(true, 2, 500, 100)), QStringLiteral("96ms"));
    }

    // Each case moves one slider, with the context KRVSettingMoved receives: T504, whether manual
    // settings are on, and whether the derived delay is shown. The after helper copies a starting
    // set and applies a lambda, so expected differs from before only in the fields that the lambda
    // assigns.
    void settingMoved_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("T504");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<KRVSettings>("before");
        QTest::addColumn<KRVSettings>("expected");
        // Two positions make the derived delay easy to trace: with T504 500 and speed 100 it is
        // 48, the same as in calcAccDelay.
        KRVSettings twoPositions;
        twoPositions.SlowdownPositions = 2;
        auto after = [](KRVSettings s, auto change) {
            change(s);
            return s;
        };
        // Speed 99, with two positions and T504 500, derives 49, as in the calcAccDelay case for
        // that speed.
        QTest::newRow("max speed derives")
            << "sliderMaxSpeed" << qint64(99) << qint64(500) << false << true << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.MaxSpeed = 99, s.AccDelay6 = 49; });
        // Starting from defaults, where the speed starts at 100, moving positions to 2 derives 48.
        QTest::newRow("positions derive")
            << "sliderSlowdownPositions" << qint64(2) << qint64(500) << false << true << KRVSettings{}
            << after(KRVSettings{}, [](KRVSettings &s) { s.SlowdownPositions = 2, s.AccDelay6 = 48; });
        // With T504 0, the uncalibrated case, only MaxSpeed changes.
        QTest::newRow("not calibrated: own value only")
            << "sliderMaxSpeed" << qint64(99) << qint64(0) << false << true << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.MaxSpeed = 99; });
        QTest::newRow("manual: own value only")
            << "sliderMaxSpeed" << qint64(99) << qint64(500) << true << true << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.MaxSpeed = 99; });
        // With the delay field hidden, the derived delay is written as 0 rather than left at its
        // old value.
        QTest::newRow("angle sensor: derived 0")
            << "sliderMaxSpeed" << qint64(99) << qint64(500) << false << false << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.MaxSpeed = 99, s.AccDelay6 = 0; });
        QTest::newRow("min speed derives nothing")
            << "sliderMinSpeed" << qint64(1) << qint64(500) << false << true << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.MinSpeed = 1; });
        QTest::newRow("fw6 acc delay by hand")
            << "slider6AccDelay" << qint64(77) << qint64(500) << false << true << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.AccDelay6 = 77; });
        // Speed 0 derives the ceiling of 127.
        QTest::newRow("max speed 0")
            << "sliderMaxSpeed" << qint64(0) << qint64(500) << false << true << twoPositions
            << after(twoPositions, [](KRVSettings &s) { s.MaxSpeed = 0, s.AccDelay6 = 127; });
    }
    void settingMoved()
    {
        QFETCH(QString, slider);
        QFETCH(qint64, value);
        QFETCH(qint64, T504);
        QFETCH(bool, manual);
        QFETCH(bool, shown);
        QFETCH(KRVSettings, before);
        QFETCH(KRVSettings, expected);
        const KRVSettingRow *r = KRVSettingRowFor(slider);
        QVERIFY(r);
        // KRVSettingMoved returns a new set built from before, and both sides go through
        // settingsText so that the whole set is compared in one QCOMPARE.
        QCOMPARE(settingsText(KRVSettingMoved(before, *r, value, {T504, manual, shown})), settingsText(expected));
    }

    // A value below a row's minimum comes back as the minimum, a value above its maximum comes
    // back as the maximum, and a value inside the range comes back unchanged.
    void clampKeepsRange_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("motor factor low") << "slider6MotorFactor" << qint64(5) << qint64(32);
        QTest::newRow("motor factor high") << "slider6MotorFactor" << qint64(16383) << qint64(255);
        QTest::newRow("acc delay high") << "sliderAccDelay" << qint64(100) << qint64(6);
        QTest::newRow("positions 0") << "sliderSlowdownPositions" << qint64(0) << qint64(1);
        QTest::newRow("in range") << "sliderSLowdownAngle" << qint64(45) << qint64(45);
    }
    void clampKeepsRange()
    {
        QFETCH(QString, slider);
        QFETCH(qint64, value);
        QFETCH(qint64, expected);
        // row() takes a char pointer, which is why the fetched name is converted to Latin-1.
        QCOMPARE(KRVClampSetting(row(slider.toLatin1().constData()), value), expected);
    }
};

ORVANEL_TEST_MAIN(TestKrvSettings)
#include "tst_krvsettings.moc"
