// The captions of a controller window in English, Dutch and German, and the
// language switch that relabels every open controller window.
#include "testmain.h"
#include "tst_panelrig.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

// One row per captioned control: the objectName it is found by, then its expected text in English,
// Dutch and German. pick() turns a row and a column index into the one text to compare against.
struct Caption
{
    // Looked up with findChild under this exact objectName, case included, so "ButtonKRxReadAll"
    // has to match the widget's name as it stands.
    const char *control;
    const char *en, *nl, *de;
};

// Every caption that does not depend on the window's state.
const Caption kFixed[] = {
    {"buttonReadValues", "Read Values", "Instellingen Lezen", "Werte Lesen"},
    {"buttonWriteValues", "Write Values", "Instellingen Opslaan", "Werte Speichern"},
    {"buttonResetValues", "Factory Reset", "Fabrieksinstelling", "Werkseinstellung"},
    {"buttonCalibrate", "Calibrate", "Calibreer", "Kalibrieren"},
    {"buttonTrackRelay", "Set Relay", "Zet Relais", "Schalt Relais"},
    {"buttonKRxCancelSetup", "Exit Setup", "Setup Verlaten", "Setup Beenden"},
    {"buttonKRxDeleteLast", "Delete Last", "Wis Laatste", "Letzte Löschen"},
    {"buttonKRxErase", "Erase Positions", "Posities Wissen", "Positionen Löschen"},
    {"ButtonKRxReadAll", "Read Positions", "Posities Uitlezen", "Positionen Lesen"},
    {"buttonKRxRestart", "Restart Setup", "Herstart Setup", "Einstellen neu starten"},
    {"buttonKRxReverse", "Other Side", "Andere Zijde", "Andere Seite"},
    {"buttonKRxSaveTrack", "Record Position", "Positie Vastleggen", "Position Aufzeichnen"},
    {"buttonKRxSetup", "Setup KRx", "KRx Instellen", "KRx Einstellen"},
    {"buttonKRxWriteAll", "Write Positions", "Posities Opslaan", "Positionen Speichern"},
    {"buttonKRxRed", "Red Side", "Rode Zijde", "Rote Seite"},
    {"buttonKRxGreen", "Green Side", "Groene Zijde", "Grüne Seite"},
    {"buttonKRxState", "Status", "Status", "Status"},
    {"buttonKRxUpdate", "Update KRV", "Update KRV", "Update KRV"},
    {"labelMinSpeed", "Minimum Speed", "Minimum Snelheid", "Minimum Geschwindigkeit"},
    {"labelMaxSpeed", "Maximum Speed", "Maximum Snelheid", "Maximum Geschwindigkeit"},
    {"labelAccDelay", "Acceleration Delay", "Optrek/Afrem-Vertraging", "Beschl/Brems-Verzögerung"},
    {"label6AccDelay", "Acceleration Delay", "Optrek/Afrem-Vertraging", "Beschl/Brems-Verzögerung"},
    {"label6MotorFactor", "Motor Factor", "Motor Factor", "Motor Faktor"},
    {"labelSlowdownPositions", "Positions for Slowdown", "Posities bij Afremmen", "Positionen bei Bremsen"},
    {"labelEndspeedCorrection", "End-Speed Correction", "Correctie Eindsnelheid", "Correction Endgeschw."},
    {"labelKickstartSpeed", "Kickstart Speed", "Kickstart Snelheid", "Kickstart Geschwindigkeit"},
    {"labelKickstartDuration", "Kickstart Duration", "Kickstart Duur", "Kickstart Dauer"},
    {"labelPWMFrequency", "PWM Frequency", "PWM Frequentie", "PWM Frequenz"},
    {"labelStartDelay", "Start Delay", "Start Vertraging", "Start Verzögerung"},
    {"labelBellDelay", "Bell Delay", "Vertraging Bel", "Verzögerung Glocke"},
    {"labelEStopSensorDelay", "E-Stop Sensor Delay", "Noodstop-Sensor Vertraging", "Nothalt-Sensor Verzögerung"},
    {"labelEndpointDelay", "Delay at End", "Vertraging bij Einde", "Verzögerung am Ende"},
    {"labelShutdownDelay", "Motor Shutdown Delay", "Vertr. Afschakelen Motor", "Verz. Abschalten Motor"},
    {"labelSystemVersion", "System Version", "Systeem Versie", "System Version"},
    {"labelPolarity", "Bridge Polarity", "Brug Polariteit", "Polarität Brücke"},
    {"labelPosition", "Position", "Positie", "Position"},
    {"labelTarget", "Target", "Doel", "Ziel"},
    {"labelNotCalibrated", "NOT calibrated!", "NIET gecalibreerd!", "NICHT kalibriert !"},
    {"labelSlowdownAngle", "Angle for Slowdown", "Hoek voor Remmen", "Winkel für Bremsen"},
    {"labelAutoPolarity", "Automatic Polarity", "Automatische Polariteit", "Automatische Polarität"},
    {"labelRelayHold", "Bridge Relay Hold Current", "Brugrelais Houdstroom", "Brückenrelais Haltstrom"},
    {"labelKRxAngle", "KRx Angle", "KRx Hoek", "KRx Winkel"},
    {"check6Manual", "Manual", "Handmatig", "Manuell"},
    {"labelKRxPosition", "Position", "Positie", "Position"},
    {"labelKRxChange", "Modify:", "Wijzigen:", "Bearbeiten:"},
    {"buttonSetKRVaddress", "Program", "Instellen", "Speichern"},
};

// Captions that stay the same in every language.
const std::pair<const char *, const char *> kUntranslated[] = {
    {"buttonStart", "Start"},     {"button180", "180"},   {"buttonStop", "Stop"},
    {"labelSensorType", "Sensor"}, {"label6PIDKp", "PID Kp"}, {"label6PIDKi", "PID Ki"},
    {"labelKRxLVL", "B"},          {"labelKRVaddress", "KRV"}, {"buttonTestSensors", "Sensor Test"},
};

// Reads the caption through whichever of the three widget kinds the control turns out to be. Any
// other kind returns a marker text, so QCOMPARE fails and prints a readable value instead of an
// empty string that might happen to match.
QString textOf(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *field = qobject_cast<QLineEdit *>(control))
        return field->text();
    return QStringLiteral("<not a captioned control>");
}

// Column 1 selects the Dutch text, column 2 the German one, and every other value the English one,
// so column 0 and unknown codes both give `en`. The texts are decoded as UTF-8 so that ö, ü and ß
// compare equal to the widgets' strings.
QString pick(const char *en, const char *nl, const char *de, int column)
{
    return QString::fromUtf8(column == 1 ? nl : column == 2 ? de : en);
}

} // namespace

// Each test function builds its own PanelRig, so no language or connection state carries over from
// one data row to the next.
class KrvTextsTest : public QObject
{
    Q_OBJECT
private slots:
    // `column` selects the caption set the window should show, and `stored` is what Language must
    // hold afterwards. The "FR" and empty-code rows expect column 0 and "EN", so an unrecognised
    // code falls back to English.
    void captions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("EN") << "EN" << 0 << "EN";
        QTest::newRow("NL") << "NL" << 1 << "NL";
        QTest::newRow("DE") << "DE" << 2 << "DE";
        QTest::newRow("unknown code is English") << "FR" << 0 << "EN";
        QTest::newRow("empty code is English") << "" << 0 << "EN";
    }
    void captions()
    {
        QFETCH(QString, code);
        QFETCH(int, column);
        QFETCH(QString, stored);
        PanelRig rig;
        windowKRV *w = rig.w;
        // Start from another language so every caption has to change.
        w->SetLanguage(column == 1 ? QStringLiteral("DE") : QStringLiteral("NL"));
        // Because the previous language was NL or DE, the "FR" and "" rows only pass if
        // SetLanguage actively relabels the window to English, rather than leaving the old
        // captions in place.
        w->SetLanguage(code);
        // Language holds the stored code, not the argument: "FR" and "" both read back as "EN".
        QCOMPARE(w->Language, stored);

        for (const Caption &c : kFixed) {
            auto *control = w->findChild<QWidget *>(QLatin1String(c.control));
            // Fails with the object name as the message, so a renamed or removed widget is
            // reported by name before textOf is reached.
            QVERIFY2(control, c.control);
            QCOMPARE(textOf(control), pick(c.en, c.nl, c.de, column));
        }
        // These captions are compared in every language row. A translation appearing for any of
        // them would fail the Dutch or German rows.
        for (const auto &[name, text] : kUntranslated) {
            auto *control = w->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control, name);
            QCOMPARE(textOf(control), QString::fromUtf8(text));
        }
        // The jog buttons are indexed 0 to 7. Indexes 0 and 4 hold empty strings and are skipped
        // by the loop below, 1 to 3 point left and 5 to 7 point right.
        const char *jog[] = {"", "<", "<<", "<<<", "", ">", ">>", ">>>"};
        for (int index : {1, 2, 3, 5, 6, 7})
            QCOMPARE(w->buttonKRxRotate[index]->text(), QString::fromLatin1(jog[index]));
        // State-dependent captions in their resting states.
        QCOMPARE(w->buttonConnect->text(), pick("Turn ON", "Zet AAN", "EIN schalten", column));
        // labelState and buttonConnect start in the disconnected wording, and buttonEStop starts
        // in the not-active wording. stateDependentCaptions flips each of these.
        QCOMPARE(w->labelState->text(), pick("System Off", "Systeem Uit", "System Aus", column));
        QCOMPARE(w->buttonEStop->text(), pick("Emergency Stop !", "Noodstop !", "Not-Halt !", column));
        QCOMPARE(w->textSensorType->text(), QString()); // no sensor reported yet
    }

    // The "XX" row expects column 0, so the state-dependent captions also fall back to English for
    // an unknown code.
    void stateDependentCaptions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("column");
        QTest::newRow("EN") << "EN" << 0;
        QTest::newRow("NL") << "NL" << 1;
        QTest::newRow("DE") << "DE" << 2;
        QTest::newRow("unknown") << "XX" << 0;
    }
    // The state fields are set directly and only then is SetLanguage called. This shows the
    // relabelling reads the window's current state rather than a caption cached from earlier.
    void stateDependentCaptions()
    {
        QFETCH(QString, code);
        QFETCH(int, column);
        PanelRig rig;
        windowKRV *w = rig.w;

        // Connected plus an active emergency stop selects the opposite wording for all three state
        // captions.
        w->ConnectionStatus = windowKRV::connConnected;
        w->EStopActive = true;
        // sensorNone and sensorFailure get translated words. Every other sensor type keeps
        // whatever text is already in the field, as checked further down.
        w->SensorType = windowKRV::sensorNone;
        w->SetLanguage(code);
        QCOMPARE(w->buttonConnect->text(), pick("Turn OFF", "Zet UIT", "AUS schalten", column));
        QCOMPARE(w->labelState->text(), pick("System On", "Systeem Aan", "System Ein", column));
        QCOMPARE(w->buttonEStop->text(), pick("Release E-Stop", "Noodstop Opheffen", "Nothalt Aufheben", column));
        QCOMPARE(w->textSensorType->text(), pick("None", "Geen", "Kein", column));

        // SetLanguage is called again with the same code, so the relabelling runs on every call,
        // not only when the language changes.
        w->SensorType = windowKRV::sensorFailure;
        w->SetLanguage(code);
        QCOMPARE(w->textSensorType->text(), pick("FAIL", "FOUT", "FEHL", column));

        // Other sensor types keep the name the controller's reply wrote.
        w->SensorType = windowKRV::sensorKRx;
        // Stands in for the text a controller reply writes. SetLanguage must leave it untouched
        // for this sensor type.
        w->textSensorType->setText(QStringLiteral("KRx"));
        w->SetLanguage(code);
        QCOMPARE(w->textSensorType->text(), QStringLiteral("KRx"));

        // Connecting and disconnecting count as not connected.
        for (qint64 status : {qint64(windowKRV::connConnecting), qint64(windowKRV::connDisconnecting)}) {
            // ConnectionStatus is a qint64, which is why the enum values are cast in the loop
            // header.
            w->ConnectionStatus = status;
            w->SetLanguage(code);
            QCOMPARE(w->buttonConnect->text(), pick("Turn ON", "Zet AAN", "EIN schalten", column));
            QCOMPARE(w->labelState->text(), pick("System Off", "Systeem Uit", "System Aus", column));
        }
    }

    // After connecting and clicking Sensor Test, the button reads "Sensor Reset". A later switch
    // to German keeps that English state-dependent caption, and does not bring back "Sensor Test".
    void sensorTestCaptionStaysEnglish()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        // The click only has its effect on a connected window, so a failed connect stops the test
        // here instead of producing a misleading caption failure.
        QVERIFY(rig.connect());
        w->buttonTestSensors->click();
        w->SetLanguage(QStringLiteral("DE"));
        QCOMPARE(w->buttonTestSensors->text(), QStringLiteral("Sensor Reset"));
    }

};

ORVANEL_TEST_MAIN(KrvTextsTest)
#include "tst_krvtexts.moc"
