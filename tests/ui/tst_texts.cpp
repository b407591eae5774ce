/*
 * Checks Texts::get, which picks the text for a section and key in the given language column, with
 * English used for any code other than NL and DE. An unknown key comes back as the key itself, and
 * Texts::has reports whether the key exists.
 */
#include "ui/texts.h"
#include "testmain.h"

class TextsTest : public QObject
{
    Q_OBJECT
private slots:
    void columnsByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("EN") << "EN" << "one\ntwo";
        QTest::newRow("NL") << "NL" << "een\ntwee";
        QTest::newRow("DE") << "DE" << "eins\nzwei";
        QTest::newRow("other code is English") << "FR" << "one\ntwo";
    }
    void columnsByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(Texts::get("selftest", "line", language), expected);
    }
    void unknownKeyShowsKey()
    {
        // The key itself is returned as the text, even when a language is asked for.
        QCOMPARE(Texts::get("selftest", "nothing", "NL"), QString("nothing"));
        QVERIFY(!Texts::has("selftest", "nothing"));
        QVERIFY(Texts::has("selftest", "sample"));
    }
};

ORVANEL_TEST_MAIN(TextsTest)
#include "tst_texts.moc"
