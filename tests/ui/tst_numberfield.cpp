/*
 * Data-driven Qt Test cases for the static helpers of NumberField. Each `_data` slot builds named
 * rows, and Qt Test runs the matching slot once per row, where `QFETCH` reads the columns. The
 * rows cover four behaviours: reading a leading number from text, with or without an exponent;
 * cutting a double to a whole number inside `[lo, hi]`; and padding integers to two digits.
 */
#include "ui/numberfield.h"
#include "testmain.h"

#include <limits>

class NumberFieldTest : public QObject
{
    Q_OBJECT
private slots:
    void value_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Together these rows show that `value` skips leading blanks, then reads an optional sign,
        // digits and at most one point, and stops at the first other character. So `"1.2.3"` gives
        // 1.2, and `"1e5"` gives 1 because the exponent is not read here.
        QTest::newRow("digits") << "7" << 7.0;
        QTest::newRow("leading zero") << "07" << 7.0;
        QTest::newRow("fraction") << "12.9" << 12.9;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("negative") << "-3.5" << -3.5;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("leading blanks") << "  9" << 9.0;
        QTest::newRow("number then letters") << "12abc" << 12.0;
        QTest::newRow("second point ends number") << "1.2.3" << 1.2;
        QTest::newRow("exponent not read") << "1e5" << 1.0;
        // Text with no digit before the stop gives 0 rather than NaN or infinity. This covers the
        // words nan and inf, and a blank between the sign and the digit.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("negative infinity word") << "-infinity" << 0.0;
        QTest::newRow("blank inside sign") << "- 4" << 0.0;
        // The non-ASCII digit is not read as a digit, so the result is 0.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0663") << 0.0;
    }
    void value()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // Qt's `QCOMPARE` for doubles uses a fuzzy comparison, so parsed fractions such as 12.9
        // need not match bit for bit.
        QCOMPARE(NumberField::value(text), expected);
    }

    // The address fields read exponents with the same scanner.
    void scanWithExponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("exponent") << "1e2" << 100.0;
        // `scan` with `true` reads an exponent. For example, `"25E-1x"` gives 25 × 10^-1 = 2.5,
        // and the trailing x is ignored. `"3e"` keeps 3 because an exponent with no digits is
        // dropped, and `"e5"` gives 0 because there is no mantissa.
        QTest::newRow("signed exponent") << "25E-1x" << 2.5;
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("exponent without number") << "e5" << 0.0;
        // A result beyond the double range saturates to ±max instead of becoming infinity.
        QTest::newRow("overflow saturates") << "1e400" << std::numeric_limits<double>::max();
        QTest::newRow("negative overflow saturates") << "-1e400" << -std::numeric_limits<double>::max();
    }
    void scanWithExponent()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(NumberField::scan(text, true), expected);
    }

    void hugeDigitStringStaysFinite()
    {
        // 500 nines exceed the double range, yet the value must stay finite and large. `whole`
        // then clamps it to the top bound 48, and clamps the negated text to the bottom bound 0.
        const QString text(500, QLatin1Char('9'));
        const double v = NumberField::value(text);
        QVERIFY(std::isfinite(v));
        QVERIFY(v > 1e300);
        QCOMPARE(NumberField::whole(text, 1, 48), qint64(48));
        QCOMPARE(NumberField::whole(QLatin1Char('-') + text, 0, 48), qint64(0));
    }

    void whole_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<qint64>("lo");
        QTest::addColumn<qint64>("hi");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("inside") << 7.0 << qint64(1) << qint64(48) << qint64(7);
        // The value is cut toward zero before clamping. So 12.9 becomes 12, 0.5 becomes 0 and is
        // then raised to `lo` 1, and -2.7 becomes -2.
        QTest::newRow("cut toward zero") << 12.9 << qint64(1) << qint64(48) << qint64(12);
        QTest::newRow("below range") << 0.5 << qint64(1) << qint64(48) << qint64(1);
        QTest::newRow("above range") << 99.0 << qint64(1) << qint64(48) << qint64(48);
        QTest::newRow("just above top") << 48.5 << qint64(1) << qint64(48) << qint64(48);
        QTest::newRow("24 positions") << 30.0 << qint64(1) << qint64(24) << qint64(24);
        QTest::newRow("negative to zero") << -0.5 << qint64(0) << qint64(48) << qint64(0);
        QTest::newRow("negative cut toward zero") << -2.7 << qint64(-5) << qint64(5) << qint64(-2);
        QTest::newRow("huge") << 1e300 << qint64(0) << qint64(48) << qint64(48);
        // Infinities clamp to the bound on their side. NaN counts as 0 and is then raised to `lo`.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << qint64(0) << qint64(48) << qint64(48);
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << qint64(1) << qint64(7) << qint64(1);
        QTest::newRow("nan counts as 0") << std::numeric_limits<double>::quiet_NaN() << qint64(1) << qint64(7) << qint64(1);
        QTest::newRow("full int64 range")
            << 1e30 << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
            << std::numeric_limits<qint64>::max();
        // 2^63 lies just past the qint64 maximum; the expected result is max, not a wrapped
        // negative value.
        QTest::newRow("exactly 2^63")
            << 9223372036854775808.0 << qint64(0) << std::numeric_limits<qint64>::max()
            << std::numeric_limits<qint64>::max();
    }
    void whole()
    {
        QFETCH(double, v);
        QFETCH(qint64, lo);
        QFETCH(qint64, hi);
        QFETCH(qint64, expected);
        QCOMPARE(NumberField::whole(v, lo, hi), expected);
    }

    void twoDigits_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        // Only the digits are padded, with the sign kept in front: -5 becomes `"-05"`. Longer
        // numbers are left as they are, including the most negative qint64, whose magnitude has no
        // positive qint64 counterpart.
        QTest::newRow("0") << qint64(0) << "00";
        QTest::newRow("7") << qint64(7) << "07";
        QTest::newRow("48") << qint64(48) << "48";
        QTest::newRow("three digits") << qint64(127) << "127";
        QTest::newRow("negative") << qint64(-5) << "-05";
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }
    void twoDigits()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(NumberField::twoDigits(n), expected);
    }
};

ORVANEL_TEST_MAIN(NumberFieldTest)
#include "tst_numberfield.moc"
