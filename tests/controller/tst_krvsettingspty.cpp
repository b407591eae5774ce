// The settings once end to end over a pseudo-terminal with the real serial
// port: the read that the connection starts, then Write Values, against a
// simulated controller that holds settings.
#include "testmain.h"

#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "simcontroller.h"
#include "simsettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

class TestKrvSettingsPty : public QObject
{
    Q_OBJECT

private slots:
    void readAtConnectionThenWrite()
    {
        App().Language = QStringLiteral("EN");
        RecordingServices services;
        // Both outlive the device thread that feeds them.
        SimController sim(1);
        sim.scriptHandshake(6, 1, 0, 1, 12);
        SimSettings settings(6, 1, 0, false);
        sim.settings = &settings;
        PtyDevice device;
        QVERIFY(device.isValid());
        // The controller answers from a thread of its own, as a real one does
        // while the program paints its new window or waits for the processor.
        device.answerFromThread([&sim](const QByteArray &bytes) { return sim.feed(bytes); });
        const auto held = [&] { return device.locked([&] { return settings.bytes; }); };

        windowMain main(device.createPort());
        main.show();
        main.timerDevListUpdate_Action();
        main.popupDevices->setCurrentIndex(0);
        main.buttonConnect_Action();
        QPointer<windowKRV> krv = main.KRVwindow[1];
        QVERIFY(krv);

        // The read ends with the delays, the last reply of every chain.
        const SimSettings::Bytes start = held();
        QTRY_COMPARE_WITH_TIMEOUT(krv->Settings.ShutdownDelay, qint64(start.shutdownDelay), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(krv->ExchangeParam, qint64(0), 5000);
        QCOMPARE(krv->Settings.MotorFactor, qint64(start.motorFactor));
        QCOMPARE(krv->Settings.RelayHold, qint64(start.relayHold));
        QCOMPARE(krv->T504, qint64(start.T504));
        QCOMPARE(krv->textRelayHold->text(), QStringLiteral("37.5%"));

        krv->sliderMaxSpeed->setValue(77);
        krv->sliderRelayHold->setValue(8);
        krv->sliderShutdownDelay->setValue(99);
        device.locked([&] { sim.requests.clear(); });
        krv->buttonWriteValues->click();
        QTRY_COMPARE_WITH_TIMEOUT(held().shutdownDelay, uint8_t(99), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(krv->ExchangeParam, qint64(0), 5000);
        QCOMPARE(held().maxSpeed, uint8_t(77));
        QCOMPARE(held().relayHold, uint8_t(8));
        const QList<uint8_t> codes = device.locked([&] {
            QList<uint8_t> codes;
            for (const auto &r : sim.requests)
                codes << r.command;
            return codes;
        });
        QCOMPARE(codes, (QList<uint8_t>{54, 59, 59, 52}));
        QCOMPARE(services.boxes, QStringList());
        QCOMPARE(krv->ConnectionStatus, qint64(windowKRV::connConnected));
        delete krv.data();
    }
};

ORVANEL_TEST_MAIN(TestKrvSettingsPty)
#include "tst_krvsettingspty.moc"
