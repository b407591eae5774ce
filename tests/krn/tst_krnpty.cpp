// A read and a write of the KRN once over a pseudo-terminal with the real
// serial port and the main window's direct link; the test KRN on the device
// side.
#include "testmain.h"

#include "app/windowmain.h"
#include "krn/containercontrolmethod.h"
#include "krn/windowkrn.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "simkrn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

class TestKrnPty : public QObject
{
    Q_OBJECT

private slots:
    void readThenWrite()
    {
        App().Language = QStringLiteral("DE");
        RecordingServices services;
        SimKrn::Image image = SimKrn::factory(1, 0, 8);
        image.bus = 2;
        image.sets[1] = {1000, 4, 3, 4, 16, 0x000FFF};
        image.rcn = 4;
        SimKrn sim(image); // outlives the device thread that feeds it
        PtyDevice device;
        QVERIFY(device.isValid());
        // The KRN answers from a thread of its own, as a real one does while
        // the program paints a window or waits for the processor.
        device.answerFromThread([&sim](const QByteArray &bytes) { return sim.feed(bytes); });
        const auto requestCount = [&] { return device.locked([&] { return sim.requests.size(); }); };

        windowMain main(device.createPort());
        main.show();
        main.AdvancedMode();
        main.timerDevListUpdate_Action();
        QCOMPARE(main.popupDevices->count(), 1);
        main.popupDevices->setCurrentIndex(0);
        main.buttonConnect_Action();
        QCOMPARE(main.ConnectionStatus, windowMain::linkConnected);
        main.buttonOpenKRN_Action();
        QPointer<windowKRN> krn = main.KRNwindow;
        QVERIFY(krn);
        QCOMPARE(krn->buttonRead->text(), QStringLiteral("Werte Lesen"));

        krn->buttonRead->click();
        QTRY_VERIFY_WITH_TIMEOUT(krn->buttonWrite->isEnabled(), 5000);
        QCOMPARE(krn->textSystemVersion->text(), QStringLiteral("1.00 Build 8"));
        QCOMPARE(krn->textQBRAaddress->text(), QStringLiteral("3"));
        QCOMPARE(krn->contCM[1]->textDCCaddress->text(), QStringLiteral("1000"));
        QCOMPARE(krn->contCM[1]->GetTrackMap(), 0x000FFFu);
        QVERIFY(krn->checkRCN213[0]->isChecked());

        // A new pin and bus address written and echoed: the notice in German.
        const qsizetype before = requestCount();
        krn->contCM[1]->updownQBpin_Up();
        krn->updownQBRAaddress_Up();
        krn->buttonWrite->click();
        QTRY_COMPARE_WITH_TIMEOUT(requestCount(), before + 9, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!krn->timerKRNresponse->isActive(), 3000);
        const SimKrn::Image written = device.locked([&] { return sim.image; });
        QCOMPARE(written.bus, uint8_t(3));
        QCOMPARE(written.sets[1].pin, uint8_t(5));
        QCOMPARE(services.boxes.size(), 1);
        QVERIFY(services.boxes[0].startsWith(QStringLiteral("Die KRN QBRA Adresse wurde geändert")));
        QCOMPARE(main.ConnectionStatus, windowMain::linkConnected);
        krn->close();
        App().Language = QStringLiteral("EN");
    }
};

ORVANEL_TEST_MAIN(TestKrnPty)
#include "tst_krnpty.moc"
