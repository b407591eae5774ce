// The position and target fields under status messages: updates faster than
// the display show at the drawing's pace, answers at once, and the values
// themselves follow every message.
#include "controller/windowkrv.h"
#include "testmain.h"

#include <QLineEdit>
#include <optional>

namespace {

// The window's position pace on a clock that the test moves.
struct Rig
{
    windowKRV window;
    qint64 now = 1000;

    Rig() { window.txtPositionText.pacer().clock = [this] { return now; }; }

    void update(uint8_t position) { window.ProcessInmessage(10, 3, DataBytes{1, position, 0}); }
    QString position() const { return window.txtPosition->text(); }
    std::optional<QString> waiting() const { return window.txtPositionText.waiting(); }
    void frame() { window.txtPositionText.pacer().flush(); }

    // Updates 1 to 40 within one frame: 01 shows, 40 waits.
    void burst()
    {
        for (uint8_t p = 1; p <= 40; ++p)
            update(p);
    }
};

} // namespace

class StatusFieldsTest : public QObject
{
    Q_OBJECT
private slots:
    void updateBurstShowsTheNewestAtTheFrame()
    {
        Rig rig;
        rig.update(1);
        QCOMPARE(rig.position(), QStringLiteral("01"));
        QCOMPARE(rig.waiting(), std::nullopt);
        for (uint8_t p = 2; p <= 40; ++p) {
            rig.update(p);
            QCOMPARE(rig.window.Position, qint64(p));
        }
        QCOMPARE(rig.position(), QStringLiteral("01"));
        QCOMPARE(rig.waiting(), std::optional<QString>(QStringLiteral("40")));
        rig.frame();
        QCOMPARE(rig.position(), QStringLiteral("40"));
        QCOMPARE(rig.waiting(), std::nullopt);
        QCOMPARE(rig.window.txtTarget->text(), QStringLiteral("48"));
    }

    void updatesAFrameApartShowAtOnce()
    {
        Rig rig;
        for (uint8_t p : {3, 120, 0}) {
            rig.update(p);
            QCOMPARE(rig.position(), QString::number(p).rightJustified(2, QLatin1Char('0')));
            QCOMPARE(rig.waiting(), std::nullopt);
            rig.now += FramePacer::kFrameMs;
        }
    }

    // A status answer shows at once in both fields and outdates a waiting
    // update; one without a valid position leaves the update to its frame.
    void answerAfterABurst_data()
    {
        QTest::addColumn<uint8_t>("answered");
        QTest::addColumn<QString>("positionAtOnce");
        QTest::addColumn<QString>("targetAtOnce");
        QTest::addColumn<QString>("positionAfterFrame");
        QTest::newRow("track 9") << uint8_t(9) << "09" << "09" << "09";
        QTest::newRow("track 48") << uint8_t(48) << "48" << "48" << "48";
        QTest::newRow("no track") << uint8_t(0) << "01" << "48" << "40";
        QTest::newRow("track 49") << uint8_t(49) << "01" << "48" << "40";
    }
    void answerAfterABurst()
    {
        QFETCH(uint8_t, answered);
        QFETCH(QString, positionAtOnce);
        QFETCH(QString, targetAtOnce);
        QFETCH(QString, positionAfterFrame);
        Rig rig;
        rig.burst();
        rig.window.ProcessInmessage(3, 3, DataBytes{0, answered, 0});
        QCOMPARE(rig.position(), positionAtOnce);
        QCOMPARE(rig.window.txtTarget->text(), targetAtOnce);
        QCOMPARE(rig.window.Target, targetAtOnce.toLongLong());
        rig.frame();
        QCOMPARE(rig.position(), positionAfterFrame);
        QCOMPARE(rig.window.Position, positionAfterFrame.toLongLong());
    }

    void resetForgetsAWaitingUpdate()
    {
        Rig rig;
        rig.burst();
        rig.window.Reset();
        rig.frame();
        QCOMPARE(rig.position(), QStringLiteral("--"));
        QCOMPARE(rig.window.Position, qint64(0));
    }

    // Messages stop: the waiting value shows within a frame, with no message
    // or event of the user's to bring it.
    void lastUpdateShowsWhenMessagesStop()
    {
        Rig rig;
        rig.burst();
        QTRY_COMPARE_WITH_TIMEOUT(rig.position(), QStringLiteral("40"), 5000);
        QCOMPARE(rig.waiting(), std::nullopt);
    }
};

ORVANEL_TEST_MAIN(StatusFieldsTest)
#include "tst_statusfields.moc"
