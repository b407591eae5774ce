/*
 * Checks the message log's text lines. messageLine writes an arrow for the direction, (KRN) for
 * address 0 or (KRVn) otherwise, the command and length as three-digit numbers, and the data bytes
 * up to the length. eventLine only appends a line end.
 */
#include "link/messagelog.h"
#include "testmain.h"

Q_DECLARE_METATYPE(DataBytes)

class MessageLogTest : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<DataBytes>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("received, controller 2, one byte")
            << false << 2 << 3 << 1 << DataBytes{48, 7, 7} << "<- (KRV2) C:003  L:001  D:048  \n";
        // Length 0 leaves out the D: piece even when data is present. Bytes beyond the length
        // never appear.
        QTest::newRow("sent, length 0 has no data piece")
            << true << 1 << 20 << 0 << DataBytes{5} << "-> (KRV1) C:020  L:000  \n";
        QTest::newRow("KRN both ways")
            << true << 0 << 127 << 2 << DataBytes{0, 100} << "-> (KRN) C:127  L:002  D:000  100  \n";
        QTest::newRow("received KRN")
            << false << 0 << 5 << 0 << DataBytes{} << "<- (KRN) C:005  L:000  \n";
        // 255 shows that data is printed as an unsigned byte. Each piece ends with two spaces,
        // including the last one before the line end.
        QTest::newRow("eight data bytes")
            << false << 7 << 31 << 8 << DataBytes{1, 2, 3, 4, 5, 6, 7, 255}
            << "<- (KRV7) C:031  L:008  D:001  002  003  004  005  006  007  255  \n";
    }
    void lines()
    {
        QFETCH(bool, sent);
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(int, length);
        QFETCH(DataBytes, data);
        QFETCH(QString, expected);
        const auto direction = sent ? MessageLog::Direction::Sent : MessageLog::Direction::Received;
        QCOMPARE(MessageLog::messageLine(direction, address, command, length, data), expected);
    }

    void eventLineEndsWithLineEnd()
    {
        QCOMPARE(MessageLog::eventLine("(COM) Disconnected"), QString("(COM) Disconnected\n"));
    }
};

ORVANEL_TEST_MAIN(MessageLogTest)
#include "tst_messagelog.moc"
