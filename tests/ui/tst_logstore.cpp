/*
 * Pieces of text appended to a log store become lines: a line ends at LF, CR LF or a lone CR, and
 * a piece without a line end carries on the line before it. The store always holds at least one
 * line, the one being written, so text ending in a line end counts an empty last line. text()
 * gives the lines joined by LF, and line() gives an empty string outside the store. clear() gives
 * back the memory and leaves the store as it was when new.
 */
#include "ui/logstore.h"
#include "testmain.h"

class LogStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void appendSplitsLines_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QStringList>("lines");
        // With nothing appended there is still one line: the empty one being written.
        QTest::newRow("nothing") << QStringList{} << QStringList{""};
        QTest::newRow("one line ended") << QStringList{"abc\n"} << QStringList{"abc", ""};
        QTest::newRow("partial line continues") << QStringList{"<- (KRV1) ", "C:010  ", "L:000  \n", "x"}
                                                << QStringList{"<- (KRV1) C:010  L:000  ", "x"};
        QTest::newRow("several lines in one piece") << QStringList{"a\nb\nc"} << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines") << QStringList{"\n\n", "\n"} << QStringList{"", "", "", ""};
        // CR LF closes one line, not two, but a lone CR closes one too.
        QTest::newRow("CR LF is one line end") << QStringList{"a\r\nb\r\n"} << QStringList{"a", "b", ""};
        QTest::newRow("lone CR ends a line") << QStringList{"a\rb"} << QStringList{"a", "b"};
        // An empty piece neither ends nor splits the line, so "a" and "b" join.
        QTest::newRow("empty piece changes nothing") << QStringList{"a", "", "b"} << QStringList{"ab"};
        QTest::newRow("beyond ASCII") << QStringList{"Größe ", "€\n", "ü"} << QStringList{"Größe €", "ü"};
    }
    void appendSplitsLines()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, lines);
        LogStore store;
        for (const QString &piece : pieces)
            store.append(piece);
        QCOMPARE(store.lineCount(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(store.line(i), lines[i]);
        // The joined text must match the lines, so a trailing line end shows as a final empty
        // line.
        QCOMPARE(store.text(), lines.join('\n'));
        QCOMPARE(store.line(-1), QString());
        QCOMPARE(store.line(lines.size()), QString());
    }

    // Lines fill block after block; a line being continued when its block is
    // full moves whole to the next one, however long it grows.
    void linesAcrossBlocks()
    {
        LogStore store;
        QStringList expected;
        // Each line arrives in two appends, status then number with its line end, so every line is
        // continued once.
        const QString status = QStringLiteral("<- (KRV1) C:010  L:002  D:001  012  ");
        for (int i = 0; i < 5000; ++i) {
            store.append(status);
            store.append(QString::number(i) + '\n');
            expected << status + QString::number(i);
        }
        // One line of 200000 characters, continued in four appends of 50000, must stay whole
        // however many blocks it would span.
        const QString longLine(200000, QLatin1Char('x'));
        for (int i = 0; i < 4; ++i)
            store.append(QStringView(longLine).mid(i * 50000, 50000));
        store.append(QStringLiteral("\nafter"));
        expected << longLine << QStringLiteral("after");
        QCOMPARE(store.lineCount(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(store.line(i), expected[i]);
    }

    void clearGivesTheMemoryBack()
    {
        LogStore store;
        const size_t empty = store.bytesHeld();
        for (int i = 0; i < 50000; ++i)
            store.append(QStringLiteral("-> (KRV3) C:003  L:000  \n"));
        // Each line keeps 24 characters without its line end, so the store must hold at least a
        // byte for each of them.
        QVERIFY(store.bytesHeld() > 50000 * 24);
        store.clear();
        QCOMPARE(store.bytesHeld(), empty);
        // Cleared, the store counts one empty line, as a new one does.
        QCOMPARE(store.lineCount(), 1);
        QCOMPARE(store.text(), QString());
        store.append(QStringLiteral("again\n"));
        QCOMPARE(store.text(), QStringLiteral("again\n"));
    }
};

ORVANEL_TEST_MAIN(LogStoreTest)
#include "tst_logstore.moc"
