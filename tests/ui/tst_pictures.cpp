/*
 * Checks how Pictures loads pictures. A picture that loads is kept and loaded only once, while a
 * missing one is looked up again on every request, as loadAttempts counts.
 */
#include "ui/pictures.h"
#include "testmain.h"

class PicturesTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsOnceAndKeeps()
    {
        const QPixmap first = Flag_UK();
        QVERIFY(!first.isNull());
        Flag_UK();
        Flag_UK();
        // Three requests give one attempt, which assumes nothing earlier in this process has
        // already loaded Flag_UK.
        QCOMPARE(Pictures::loadAttempts(QStringLiteral("Flag_UK")), 1);
    }
    void missingPictureIsTriedAgain()
    {
        QVERIFY(Pictures::get(QStringLiteral("NoSuchPicture")).isNull());
        QVERIFY(Pictures::get(QStringLiteral("NoSuchPicture")).isNull());
        // Two failed lookups count as two attempts, so a null result is not kept.
        QCOMPARE(Pictures::loadAttempts(QStringLiteral("NoSuchPicture")), 2);
    }
};

ORVANEL_TEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
