// The controller window's settings: every chain as a real exchange with a
// simulated controller that holds settings, the sliders and fields showing
// the stored values, the caution dialogs, the notices and the derived
// acceleration delay.
#include "testmain.h"

#include "controller/krvexchange.h"
#include "simsettings.h"
#include "tst_panelrig.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>

// Drives the controller window against a simulated controller that holds settings. SettingsRig
// connects a window for a given firmware and sensor type, delivers replies until the simulator is
// quiet, and reads back the settings requests the simulator received as text such as "59 [5]".
// Each chain, started by the connection or by a button, is compared request by request, together
// with the boxes and caution dialogs the services record, the final exchange step and the response
// timer. Other cases cover clamping and derivation, the manual sliders, notice languages, and
// replies that arrive out of step or while a dialog is open. The metatype declaration lets
// KRVSettings travel through QTest data columns.
Q_DECLARE_METATYPE(KRVSettings)

namespace {

// Keeps only the settings commands from the simulator's request log, so handshake traffic from the
// connection never appears in the compared lists; these are the codes that the chains in
// chains_data send.
bool isSettingsCode(uint8_t command)
{
    for (uint8_t code : {51, 52, 54, 59, 60, 61, 99})
        if (command == code)
            return true;
    return false;
}

// A connected controller window whose controller has the given firmware and
// sensor, and settings that answer.
struct SettingsRig : PanelRig
{
    // Handed to the simulator by address in the constructor; the simulator answers settings
    // requests from it.
    SimSettings settings;

    // The settings object learns whether the sensor is type 4 before the handshake is scripted.
    // Connecting and delivering inside the constructor means every rig starts after the
    // connection's read chain has finished, so tests that start a chain of their own first clear
    // that read with takeSettingsRequests.
    SettingsRig(uint8_t major, uint8_t minor, uint8_t build, uint8_t sensorType)
        : settings(major, minor, build, sensorType == 4)
    {
        sim.settings = &settings;
        sim.scriptHandshake(major, minor, build, sensorType);
        w->buttonConnect->click();
        deliver();
    }

    // Hands every reply to the window until the controller has nothing more to say.
    void deliver()
    {
        // The loop repeats because a delivered reply can make the window send its next request,
        // which the simulator answers on the next pass.
        while (sim.flush()) {
        }
    }

    // The settings requests the controller received, then a clean slate.
    QStringList takeSettingsRequests()
    {
        QStringList out;
        for (const SimController::Message &m : sim.requests)
            if (isSettingsCode(m.command))
                out << messageText(m.command, m.length, m.data);
        // Clearing both the simulator's log and the port's written bytes means the next call sees
        // only the traffic sent after this one.
        sim.requests.clear();
        port->takeWritten();
        return out;
    }

    // Every slider and value field shows the stored value.
    QString mismatches() const
    {
        // Collects the names of the sliders and fields that disagree with the window's Settings
        // and joins them with spaces, so an empty string means everything agrees, and a failure
        // names the widgets at fault.
        QStringList out;
        for (const KRVSettingRow &row : KRVSettingRows()) {
            const qint64 value = w->Settings.*row.field;
            if (w->findChild<QSlider *>(QLatin1String(row.slider))->value() != value)
                out << QLatin1String(row.slider);
            if (w->findChild<QLineEdit *>(QLatin1String(row.valueField))->text() != row.text(value))
                out << QLatin1String(row.valueField);
        }
        return out.join(QLatin1Char(' '));
    }
};

// Chooses what starts the chain in chains(). Connection presses no button, so the case checks the
// read that the connection itself ran.
enum Starter { Connection, ReadValues, WriteValues, FactoryReset, Calibrate };

// Moves every slider as a user would, so the values reach the window through its handlers.
void moveSliders(windowKRV *w, const KRVSettings &values)
{
    // QSlider::setValue keeps the value inside the slider's range and emits valueChanged only when
    // the value actually changes.
    for (const KRVSettingRow &row : KRVSettingRows())
        w->findChild<QSlider *>(QLatin1String(row.slider))->setValue(static_cast<int>(values.*row.field));
}

} // namespace

class TestKrvSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Every case starts in English, since notices and dialog texts are compared as English
    // strings; noticesFollowTheLanguage switches language only after its rig is built.
    void init() { App().Language = QStringLiteral("EN"); }

    // The window's sliders are laid out with the settings table's ranges,
    // start values and page steps, and the open event shows the start values.
    void slidersMatchTheSettingsTable()
    {
        // A bare window built without a rig, so no reply has touched any value.
        windowKRV w;
        for (const KRVSettingRow &row : KRVSettingRows()) {
            const auto *slider = w.findChild<QSlider *>(QLatin1String(row.slider));
            QVERIFY2(slider, row.slider);
            QCOMPARE(slider->minimum(), row.minimum);
            QCOMPARE(slider->maximum(), row.maximum);
            QCOMPARE(slider->value(), row.start);
            QCOMPARE(slider->pageStep(), row.pageStep);
            QCOMPARE(w.findChild<QLineEdit *>(QLatin1String(row.valueField))->text(), row.text(row.start));
        }
    }

    // Each case names the firmware and sensor, the starter, the answer the caution dialog gets,
    // the settings requests expected in order, the notice boxes, and the count of caution dialogs.
    // A request reads as its command code followed by its data bytes.
    void chains_data()
    {
        QTest::addColumn<QList<int>>("firmware"); // major, minor, build, sensor type
        QTest::addColumn<int>("starter");
        QTest::addColumn<bool>("answer"); // the caution dialog's answer
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("dialogs");

        // The read of firmware 6.0.3 and later: 61, 54, then 59 with data 5 and with data 25, and
        // 52 last. Firmware 6.0.2 reads without the 59 requests, and firmware 5 reads with 51 and
        // 52.
        const QStringList readV6{"61 []", "54 []", "59 [5]", "59 [25]", "52 []"};
        const QString reset = QStringLiteral("99 [%1]").arg(KRVFactoryResetConfirmation);
        const QList<int> fw5{5, 2, 0, 0}, fw602{6, 0, 2, 1}, fw603{6, 0, 3, 2}, fw610angle{6, 1, 0, 4};
        const QList<int> fw610failure{6, 1, 0, 127};
        auto row = [](const char *tag, const QList<int> &firmware, Starter starter, const QStringList &requests,
                      const QStringList &boxes = {}, int dialogs = 0, bool answer = true) {
            QTest::newRow(tag) << firmware << int(starter) << answer << requests << boxes << dialogs;
        };
        row("connection, firmware 5", fw5, Connection, {"51 []", "52 []"});
        row("connection, 6.0.2", fw602, Connection, {"61 []", "54 []", "52 []"});
        row("connection, 6.1.0, angle sensor", fw610angle, Connection, readV6);
        row("read, firmware 5", fw5, ReadValues, {"51 []", "52 []"});
        row("read, 6.0.3", fw603, ReadValues, readV6);
        // The write data are the distinct values moveSliders put on the sliders. Firmware 5 packs
        // them into 51, firmware 6 into 54, and 6.1.0 adds two 59 requests before 52.
        row("write, firmware 5", fw5, WriteValues, {"51 [33,66,2,10,3,70,4,12]", "52 [1,2,3,4,5]"});
        row("write, 6.0.2", fw602, WriteValues, {"54 [33,66,11,3,1,72,9,2]", "52 [1,2,3,4,5]"});
        // With the angle sensor, the third and fourth bytes of 54 become 0 and 45, where the other
        // sensors send 11 and 3.
        row("write, 6.1.0, angle sensor", fw610angle, WriteValues,
            {"54 [33,66,0,45,1,72,9,2]", "59 [5,24]", "59 [25,6]", "52 [1,2,3,4,5]"});
        // A failed sensor shows the angle slider, yet 54 keeps the layout without the angle sensor.
        row("write, 6.1.0, sensor failure", fw610failure, WriteValues,
            {"54 [33,66,11,3,1,72,9,2]", "59 [5,24]", "59 [25,6]", "52 [1,2,3,4,5]"});
        // A confirmed reset sends 99 with the confirmation byte, then reads everything back and
        // shows one notice.
        row("factory reset, 6.0.3", fw603, FactoryReset, QStringList{reset} + readV6,
            {"System has been reset to factory settings"}, 1);
        // A cancelled dialog sends nothing at all; firmware 5 does not even ask.
        row("factory reset cancelled", fw603, FactoryReset, {}, {}, 1, false);
        row("factory reset, firmware 5: nothing", fw5, FactoryReset, {}, {}, 0);
        // Calibration sends 60 and then the read without its leading 61, and ends with its own
        // notice.
        row("calibrate, 6.0.3", fw603, Calibrate, QStringList{"60 []"} + readV6.mid(1), {"Calibration ready"}, 1);
        row("calibrate cancelled", fw603, Calibrate, {}, {}, 1, false);
    }
    // Non-connection cases first clear the connection read from the log, move every slider to
    // distinct values and set a factory value apart. They then reset the services so that only the
    // starter's boxes and dialogs are counted.
    void chains()
    {
        QFETCH(QList<int>, firmware);
        QFETCH(int, starter);
        QFETCH(bool, answer);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, boxes);
        QFETCH(int, dialogs);

        SettingsRig rig(static_cast<uint8_t>(firmware[0]), static_cast<uint8_t>(firmware[1]),
                        static_cast<uint8_t>(firmware[2]), static_cast<uint8_t>(firmware[3]));
        windowKRV *w = rig.w;
        QCOMPARE(w->ConnectionStatus, qint64(windowKRV::connConnected));
        if (starter != Connection) {
            rig.takeSettingsRequests();
            moveSliders(w, distinctSettings());
            // Differs from the 40 the simulator stores, so a reset brings back a value that a
            // plain read would not.
            rig.settings.factory.minSpeed = 41;
            rig.services.reset();
            rig.services.dialogAnswer = answer;
            switch (starter) {
            case ReadValues:
                w->buttonReadValues->click();
                break;
            case WriteValues:
                w->buttonWriteValues->click();
                break;
            case FactoryReset:
                w->buttonResetValues->click();
                break;
            default:
                w->buttonCalibrate->click();
                break;
            }
            rig.deliver();
        }
        QCOMPARE(rig.takeSettingsRequests(), requests);
        QCOMPARE(rig.services.boxes, boxes);
        QCOMPARE(rig.services.dialogs.size(), dialogs);
        // Only a chain that sent something is required to end in the idle step.
        if (!requests.isEmpty())
            QCOMPARE(w->ExchangeParam, qint64(KRVExchange::ExchangeIdle));
        // Whatever the chain stored, the widgets must show it, and no response timer may be left
        // running once the chain is over.
        QCOMPARE(rig.mismatches(), QString());
        QVERIFY(!w->timerKRVresponse->isActive());
    }

    // What the chain brought is what the window holds, and what it shows.
    void readStoresTheControllersValues()
    {
        // Firmware 6.1.0 with sensor 1 runs the full read at connection, and every stored value
        // must equal the simulator's byte.
        SettingsRig rig(6, 1, 0, 1);
        const SimSettings::Bytes &b = rig.settings.bytes;
        const KRVSettings &s = rig.w->Settings;
        QCOMPARE(s.MinSpeed, qint64(b.minSpeed));
        QCOMPARE(s.AccDelay6, qint64(b.accDelay6));
        QCOMPARE(s.SlowdownPositions, qint64(b.slowdownPositions));
        QCOMPARE(s.MotorFactor, qint64(b.motorFactor));
        QCOMPARE(s.RelayHold, qint64(b.relayHold));
        QCOMPARE(s.ShutdownDelay, qint64(b.shutdownDelay));
        QCOMPARE(rig.w->T504, qint64(b.T504));
        QVERIFY(rig.w->labelNotCalibrated->isHidden());
        // The simulator's motor factor shows as 200, and relay hold 3 shows as 37.5%.
        QCOMPARE(rig.w->text6MotorFactor->text(), QStringLiteral("200"));
        QCOMPARE(rig.w->textRelayHold->text(), QStringLiteral("37.5%"));
    }

    // The calibration also changed the acceleration delay: it comes back, so
    // a later write sends what the controller has.
    void calibrationReadsBackTheAccelerationDelay()
    {
        // Firmware 6.0.2: calibration sends 60 and then reads back from 54 onward, so the delay
        // the simulator set while calibrating reaches the window.
        SettingsRig rig(6, 0, 2, 1);
        rig.settings.calibratedAccDelay6 = 77;
        rig.w->buttonCalibrate->click();
        rig.deliver();
        QCOMPARE(rig.w->Settings.AccDelay6, qint64(77));
        QCOMPARE(rig.w->slider6AccDelay->value(), 77);
        // 77 doubled in milliseconds.
        QCOMPARE(rig.w->text6AccDelay->text(), QStringLiteral("154ms"));
        rig.takeSettingsRequests();
        rig.w->buttonWriteValues->click();
        rig.deliver();
        // The third byte of 54 is the delay that was read back, 77, rather than the value before
        // calibration.
        QCOMPARE(rig.takeSettingsRequests().first(), QStringLiteral("54 [40,90,77,2,1,22,20,4]"));
    }

    void notCalibratedLabel()
    {
        SettingsRig rig(6, 0, 2, 1);
        // T504 0 shows the not-calibrated label; any nonzero value, here 1, hides it again on the
        // next read.
        rig.settings.bytes.T504 = 0;
        rig.w->buttonReadValues->click();
        rig.deliver();
        QVERIFY(!rig.w->labelNotCalibrated->isHidden());
        rig.settings.bytes.T504 = 1;
        rig.w->buttonReadValues->click();
        rig.deliver();
        QVERIFY(rig.w->labelNotCalibrated->isHidden());
    }

    // A reply out of step or of the wrong length stops the chain: nothing
    // stored, nothing sent, no box, the step kept.
    void strayRepliesStopTheChain_data()
    {
        // The cases: 51 with seven bytes, 52 while no chain runs, 59 carrying data 25 in another
        // step, 54 in step 2, and 99 with a byte other than the confirmation.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<int>>("data");
        QTest::newRow("51 with 7 bytes") << 1 << 51 << QList<int>{1, 2, 3, 4, 1, 5, 6};
        QTest::newRow("52 idle") << 0 << 52 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("59 relay hold in step 5") << 5 << 59 << QList<int>{25, 4};
        QTest::newRow("54 in step 2") << 2 << 54 << QList<int>{1, 2, 3, 4, 1, 5, 6, 7};
        QTest::newRow("99 with another byte") << 0 << 99 << QList<int>{KRVFactoryResetConfirmation ^ 1};
    }
    void strayRepliesStopTheChain()
    {
        QFETCH(int, step);
        QFETCH(int, command);
        QFETCH(QList<int>, data);
        SettingsRig rig(6, 1, 0, 1);
        rig.takeSettingsRequests();
        rig.services.reset();
        const KRVSettings before = rig.w->Settings;
        // The step is set directly, as if a chain were at that point, so the stray reply meets it.
        rig.w->ExchangeParam = step;
        DataBytes bytes{};
        for (int i = 0; i < data.size(); ++i)
            bytes[size_t(i)] = uint8_t(data[i]);
        // The reply goes straight into the handler without passing through the simulator; the
        // deliver that follows flushes anything the window might have sent in response.
        rig.w->ProcessInmessage(uint8_t(command), uint8_t(data.size()), bytes);
        rig.deliver();
        QCOMPARE(rig.takeSettingsRequests(), QStringList());
        QCOMPARE(rig.w->ExchangeParam, qint64(step));
        QCOMPARE(settingsText(rig.w->Settings), settingsText(before));
        QCOMPARE(rig.services.boxes, QStringList());
        QVERIFY(!rig.w->timerKRVresponse->isActive());
        QCOMPARE(rig.w->ConnectionStatus, qint64(windowKRV::connConnected));
    }

    // A value from a reply is pulled into range before it is stored: the
    // slider and a later write agree with it.
    void replyValuesAreClampedBeforeTheyAreStored()
    {
        SettingsRig rig(6, 0, 2, 1);
        // Out-of-range bytes: motor factor 5 is below its minimum of 32, Ki 100 is above its
        // maximum of 7, and positions 0 is below 1.
        rig.settings.bytes.motorFactor = 5;
        rig.settings.bytes.pidKi = 100;
        rig.settings.bytes.slowdownPositions = 0;
        rig.w->buttonReadValues->click();
        rig.deliver();
        QCOMPARE(rig.w->Settings.MotorFactor, qint64(32));
        QCOMPARE(rig.w->Settings.PIDKi, qint64(7));
        QCOMPARE(rig.w->Settings.SlowdownPositions, qint64(1));
        QCOMPARE(rig.mismatches(), QString());
        rig.takeSettingsRequests();
        rig.w->buttonWriteValues->click();
        // No deliver is needed, because the first request of a write is already in the log after
        // the click. It carries the clamped 1, 32 and 7, and the delay 44 from the read,
        // untouched.
        QCOMPARE(rig.takeSettingsRequests().first(), QStringLiteral("54 [40,90,44,1,0,32,20,7]"));
    }

    // Moving the maximum speed or the positions derives the acceleration
    // delay of a calibrated controller while the manual settings are off;
    // storing a reply never does.
    void derivedAccelerationDelay_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("sensorType");
        QTest::addColumn<int>("T504");
        QTest::addColumn<int>("stored"); // what the read at connection brought
        QTest::addColumn<int>("expected");
        // Two positions at speed 100 with T504 500 derive 48, as in the settings table's tests.
        // The other rows keep the 44 the read stored, except the angle sensor, which writes 0 over
        // its stored 30.
        QTest::newRow("derived") << false << 1 << 500 << 44 << 48;
        QTest::newRow("manual settings on") << true << 1 << 500 << 44 << 44;
        QTest::newRow("not calibrated") << false << 1 << 0 << 44 << 44;
        QTest::newRow("angle sensor: 0") << false << 4 << 500 << 30 << 0;
    }
    void derivedAccelerationDelay()
    {
        QFETCH(bool, manual);
        QFETCH(int, sensorType);
        QFETCH(int, T504);
        QFETCH(int, stored);
        QFETCH(int, expected);
        SettingsRig rig(6, 0, 2, uint8_t(sensorType));
        windowKRV *w = rig.w;
        QCOMPARE(w->Settings.AccDelay6, qint64(stored));
        // T504 is set on the window after the connection read, so the case alone decides whether
        // the controller counts as calibrated.
        w->T504 = T504;
        w->check6Manual->setChecked(manual);
        // The slider moves go through the window's handlers, where the derivation runs.
        w->sliderSlowdownPositions->setValue(2);
        w->sliderMaxSpeed->setValue(100);
        QCOMPARE(w->Settings.AccDelay6, qint64(expected));
        QCOMPARE(rig.mismatches(), QString());
    }

    void storingAReplyDerivesNothing()
    {
        SettingsRig rig(6, 0, 2, 1);
        rig.settings.bytes.maxSpeed = 10; // would derive 127
        rig.w->buttonReadValues->click();
        rig.deliver();
        QCOMPARE(rig.w->Settings.MaxSpeed, qint64(10));
        // 44 is the delay the simulator holds; storing the reply leaves it, even though MaxSpeed
        // changed.
        QCOMPARE(rig.w->Settings.AccDelay6, qint64(44));
    }

    // The caution dialog comes only before the first accepted check in a window; later checks and
    // unchecks show and hide the four manual sliders without asking again.
    void manualSlidersAfterTheDialogOncePerWindow()
    {
        SettingsRig rig(6, 0, 2, 1);
        windowKRV *w = rig.w;
        QList<QSlider *> manual{w->slider6AccDelay, w->slider6MotorFactor, w->slider6PIDKp, w->slider6PIDKi};
        auto shown = [&] {
            QList<bool> out;
            for (QSlider *s : manual)
                out << !s->isHidden();
            return out;
        };
        const QList<bool> none{false, false, false, false}, all{true, true, true, true};

        // Cancel: the box unchecks itself, which runs the action once more.
        rig.services.dialogAnswer = false;
        w->check6Manual->click();
        QCOMPARE(rig.services.dialogs.size(), 1);
        QCOMPARE(rig.services.dialogs[0].message, QStringLiteral("There are considered advanced settings"));
        QCOMPARE(rig.services.dialogs[0].icon, AppServices::DialogIcon::Caution);
        QVERIFY(!w->check6Manual->isChecked());
        QVERIFY(!w->AdvancedSettings);
        QCOMPARE(shown(), none);

        rig.services.dialogAnswer = true;
        w->check6Manual->click();
        QCOMPARE(rig.services.dialogs.size(), 2);
        QVERIFY(w->AdvancedSettings);
        QCOMPARE(shown(), all);
        w->check6Manual->click();
        QCOMPARE(shown(), none);
        // Unchecking hides the motor factor slider but leaves its value field visible.
        QVERIFY(!w->text6MotorFactor->isHidden());
        w->check6Manual->click();
        QCOMPARE(rig.services.dialogs.size(), 2); // asked once per window
        QCOMPARE(shown(), all);

        // Unchecked by code, the sliders go too.
        w->check6Manual->setChecked(false);
        QCOMPARE(shown(), none);
    }

    void manualWithTheAngleSensorKeepsTheDelaySliderHidden()
    {
        // With sensor type 4, the manual sliders show except the acceleration delay slider, which
        // stays hidden.
        SettingsRig rig(6, 0, 2, 4);
        rig.w->check6Manual->click();
        QVERIFY(rig.w->slider6AccDelay->isHidden());
        QVERIFY(!rig.w->slider6MotorFactor->isHidden());
    }

    void noticesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("caution");
        QTest::newRow("EN") << "EN" << QStringList{"Calibration ready", "System has been reset to factory settings"}
                            << "This will reset your system to factory settings";
        QTest::newRow("NL") << "NL"
                            << QStringList{"Calibratie gereed", "Systeem is teruggezet in de fabrieksinstellingen"}
                            << "Dit zet het systeem terug in de fabrieksinstellingen";
        QTest::newRow("DE") << "DE"
                            << QStringList{"Kalibrierung fertig",
                                           QString::fromUtf8("System wurde auf Werkseinstellungen zurückgesetzt")}
                            << QString::fromUtf8("Ihr System wird auf die Werkseinstellungen zurückgesetzt");
    }
    // The rig is built in English and the language changes afterwards, so each box and dialog must
    // take the language in effect when it is shown.
    void noticesFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, boxes);
        QFETCH(QString, caution);
        SettingsRig rig(6, 0, 2, 1);
        App().Language = language;
        rig.w->buttonCalibrate->click();
        rig.deliver();
        rig.w->buttonResetValues->click();
        rig.deliver();
        QCOMPARE(rig.services.boxes, boxes);
        // The last dialog is the caution before the reset.
        QCOMPARE(rig.services.dialogs.last().message, caution);
    }

    // The notices of replies 61 and 99 come while the step still holds its
    // old value and before the next request, so no watchdog runs behind them.
    void noticeComesBeforeTheStepAndTheRequest_data()
    {
        // Both replies are handled idle and in the middle of a chain. Either way, the chain goes
        // on with the next read request: 54 after 61, and 61 after 99.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("command");
        QTest::addColumn<QList<int>>("data");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("request");
        const QList<int> calibration{1, 72, 7, 104};
        const QList<int> reset{KRVFactoryResetConfirmation};
        QTest::newRow("calibration answered, idle") << 0 << 61 << calibration << "Calibration ready" << "54 []";
        QTest::newRow("calibration answered in a write") << 12 << 61 << calibration << "Calibration ready" << "54 []";
        QTest::newRow("factory reset done, idle")
            << 0 << 99 << reset << "System has been reset to factory settings" << "61 []";
        QTest::newRow("factory reset done in a read")
            << 2 << 99 << reset << "System has been reset to factory settings" << "61 []";
    }
    void noticeComesBeforeTheStepAndTheRequest()
    {
        QFETCH(int, step);
        QFETCH(int, command);
        QFETCH(QList<int>, data);
        QFETCH(QString, box);
        QFETCH(QString, request);
        SettingsRig rig(6, 1, 0, 1);
        windowKRV *w = rig.w;
        rig.takeSettingsRequests();
        rig.services.reset();
        w->ExchangeParam = step;
        // Start values that fail unless the box hook ran: a step of -1, a placeholder list, and a
        // running timer.
        qint64 stepInBox = -1;
        QStringList sentBeforeBox{QStringLiteral("box not shown")};
        bool watchdogInBox = true;
        // Runs while the notice is up, and records the step, any request already sent, and whether
        // the response timer runs at that moment.
        rig.services.duringBox = [&] {
            stepInBox = w->ExchangeParam;
            sentBeforeBox = rig.takeSettingsRequests();
            watchdogInBox = w->timerKRVresponse->isActive();
        };
        DataBytes bytes{};
        for (int i = 0; i < data.size(); ++i)
            bytes[size_t(i)] = uint8_t(data[i]);
        w->ProcessInmessage(uint8_t(command), uint8_t(data.size()), bytes);
        rig.services.duringBox = nullptr;
        QCOMPARE(rig.services.boxes, QStringList{box});
        QCOMPARE(stepInBox, qint64(step));
        QCOMPARE(sentBeforeBox, QStringList());
        QVERIFY(!watchdogInBox);
        // Only after the box does the step move to ExchangeReadV6 and the next request go out.
        QCOMPARE(w->ExchangeParam, qint64(KRVExchange::ExchangeReadV6));
        QCOMPARE(rig.takeSettingsRequests(), QStringList{request});
    }

    // Replies are handled while a caution dialog is open. A read chain that
    // ends inside the dialog keeps its values and its step: the action's
    // request is worked out after the dialog, from what the window holds then.
    void cautionDialogKeepsWhatCameWhileOpen_data()
    {
        QTest::addColumn<int>("starter");
        QTest::addColumn<QString>("request");
        QTest::newRow("calibrate") << int(Calibrate) << "60 []";
        QTest::newRow("factory reset") << int(FactoryReset)
                                       << QStringLiteral("99 [%1]").arg(KRVFactoryResetConfirmation);
    }
    // Firmware 6.0.3: the read started by Read Values has its first request cleared from the log.
    // Its replies are delivered only while the caution dialog is open, so the rest of the read
    // runs inside the dialog, and the action's own request follows after it.
    void cautionDialogKeepsWhatCameWhileOpen()
    {
        QFETCH(int, starter);
        QFETCH(QString, request);
        SettingsRig rig(6, 0, 3, 1);
        windowKRV *w = rig.w;
        QCOMPARE(w->Settings.MinSpeed, qint64(40));
        // The simulator's minimum speed changes from 40 to 77, so the read visibly stores
        // something new.
        rig.settings.bytes.minSpeed = 77;
        w->buttonReadValues->click();
        rig.takeSettingsRequests();
        rig.services.duringDialog = [&] { rig.deliver(); };
        (starter == Calibrate ? w->buttonCalibrate : w->buttonResetValues)->click();
        rig.services.duringDialog = nullptr;
        QCOMPARE(rig.services.dialogs.size(), 1);
        QCOMPARE(rig.takeSettingsRequests(), (QStringList{"54 []", "59 [5]", "59 [25]", "52 []", request}));
        QCOMPARE(w->Settings.MinSpeed, qint64(77));
        QCOMPARE(w->ExchangeParam, qint64(KRVExchange::ExchangeIdle));
        QCOMPARE(rig.mismatches(), QString());
    }

    // Which manual sliders show is worked out after the warning: a sensor
    // type that came while it was open decides the delay slider.
    void manualSlidersFollowASensorTypeThatCameMeanwhile_data()
    {
        QTest::addColumn<int>("sensorBefore");
        QTest::addColumn<int>("sensorMeanwhile");
        QTest::addColumn<bool>("delaySlider");
        QTest::newRow("angle sensor reported meanwhile") << 1 << 4 << false;
        QTest::newRow("other sensor reported meanwhile") << 4 << 1 << true;
    }
    void manualSlidersFollowASensorTypeThatCameMeanwhile()
    {
        QFETCH(int, sensorBefore);
        QFETCH(int, sensorMeanwhile);
        QFETCH(bool, delaySlider);
        SettingsRig rig(6, 0, 2, uint8_t(sensorBefore));
        windowKRV *w = rig.w;
        // The starting layout is checked first: the delay field is visible with sensor 1 and
        // hidden with sensor 4.
        QCOMPARE(w->text6AccDelay->isHidden(), delaySlider);
        rig.services.duringDialog = [&] {
            // Message 26 with one data byte arrives as the sensor-type report while the warning is
            // open.
            w->ProcessInmessage(26, 1, DataBytes{uint8_t(sensorMeanwhile)});
        };
        w->check6Manual->click();
        rig.services.duringDialog = nullptr;
        QCOMPARE(rig.services.dialogs.size(), 1);
        QVERIFY(w->AdvancedSettings);
        QCOMPARE(!w->slider6AccDelay->isHidden(), delaySlider);
        QVERIFY(!w->slider6MotorFactor->isHidden());
    }

    // Not connected: the step is set all the same and the request is refused.
    void readValuesWhileOff()
    {
        // A rig that never connected.
        PanelRig rig;
        rig.w->buttonReadValues->click();
        // The step still moves to ExchangeReadBasic even though nothing is sent.
        QCOMPARE(rig.w->ExchangeParam, qint64(KRVExchange::ExchangeReadBasic));
        QCOMPARE(rig.services.boxes, QStringList{"There is no connection with this KRV"});
        QVERIFY(rig.sim.requests.isEmpty());
    }

    // Screenshots of both settings pages, for the eye; only when asked for.
    void screenshots()
    {
        // Runs only when the variable names a folder. For each language and firmware major 5 and
        // 6, it reads the widest values into the window, checks that every value field's text fits
        // its content area, and saves a grab.
        const QString dir = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("set ORVANEL_SCREENSHOTS to a folder to save them");
        for (const QString &language : {QStringLiteral("EN"), QStringLiteral("NL"), QStringLiteral("DE")}) {
            for (int major : {5, 6}) {
                SettingsRig rig(uint8_t(major), 1, 0, 1);
                rig.w->SetLanguage(language);
                // The widest texts each field can show.
                SimSettings::Bytes &b = rig.settings.bytes;
                // Relay hold 7 reads 87.5%, and the other bytes give each row its longest text.
                b.minSpeed = 100, b.endspeedCorrection = 0, b.kickstartSpeed = 100, b.pwmFrequency = 20;
                b.startDelay = 127, b.accDelay6 = 127, b.motorFactor = 255, b.relayHold = 7, b.autoPolarity = 48;
                // T504 0 also brings the not-calibrated label into the picture.
                b.T504 = 0;
                // On firmware 6 the manual settings are switched on, so their sliders and fields
                // appear in the shot.
                if (major == 6)
                    rig.w->check6Manual->click();
                rig.w->buttonReadValues->click();
                rig.deliver();
                rig.w->show();
                QVERIFY(QTest::qWaitForWindowExposed(rig.w));
                for (const KRVSettingRow &row : KRVSettingRows()) {
                    auto *field = rig.w->findChild<QLineEdit *>(QLatin1String(row.valueField));
                    QStyleOptionFrame option;
                    option.initFrom(field);
                    option.lineWidth =
                        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
                    // The room is the line edit's content rectangle, computed from a style option
                    // built the way the widget builds its own.
                    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width()
                                     - 2 * 2; // the line edit's own side margin
                    const int needed = field->fontMetrics().horizontalAdvance(field->text());
                    // A failure names the field, its text and both widths.
                    QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 \"%2\": %3 > %4")
                                                            .arg(QLatin1String(row.valueField), field->text())
                                                            .arg(needed)
                                                            .arg(room)));
                }
                // The file name carries the firmware major and the language, for example
                // settings-fw6-EN.png.
                QVERIFY(rig.w->grab().save(
                    QDir(dir).filePath(QStringLiteral("settings-fw%1-%2.png").arg(major).arg(language))));
            }
        }
    }
};

ORVANEL_TEST_MAIN(TestKrvSettingsWindow)
#include "tst_krvsettingswindow.moc"
