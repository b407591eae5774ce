#include "link/devicelist.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>

class DeviceListTest : public QObject
{
    Q_OBJECT
private slots:
    void enumeratesOnlyAfterTheFolderChanged()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        int enumerations = 0;
        QStringList present{"ttyS0"};
        WatchedDeviceList list(folder.path(), [&] { ++enumerations; return present; }, 200);
        QVERIFY(list.watching());

        QCOMPARE(list.names(), QStringList{"ttyS0"});
        QCOMPARE(list.names(), QStringList{"ttyS0"});
        QCOMPARE(enumerations, 1);

        // A device file appears: the list follows within the settle time.
        present << "ttyUSB0";
        QFile file(folder.filePath("ttyUSB0"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QTRY_COMPARE(list.names(), (QStringList{"ttyS0", "ttyUSB0"}));

        // Once things have settled, no more enumerations.
        QTest::qWait(300);
        list.names();
        const int settled = enumerations;
        list.names();
        list.names();
        QCOMPARE(enumerations, settled);
    }

    void changeWhileNobodyAskedShowsAtTheNextCall()
    {
        // While a link is open nobody asks for the list; a device that came
        // meanwhile must show at the first call after it closes.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList present{"ttyS0"};
        WatchedDeviceList list(folder.path(), [&] { return present; }, 100);
        QCOMPARE(list.names(), QStringList{"ttyS0"});

        present << "ttyUSB0";
        QFile file(folder.filePath("ttyUSB0"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QTest::qWait(500);
        QCOMPARE(list.names(), (QStringList{"ttyS0", "ttyUSB0"}));
    }

    void unwatchableFolderEnumeratesEveryTime()
    {
        int enumerations = 0;
        WatchedDeviceList list("/nonexistent-folder-for-devices", [&] { ++enumerations; return QStringList(); });
        QVERIFY(!list.watching());
        list.names();
        list.names();
        QCOMPARE(enumerations, 2);
    }
};

ORVANEL_TEST_MAIN(DeviceListTest)
#include "tst_devicelist.moc"
