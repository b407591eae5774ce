// The KRN window and its two editors on screen: layout, captions in three
// languages, the window's field rules and the editor's widget rules.
#include "testmain.h"

#include "krn/captionfit.h"
#include "krn/containercontrolmethod.h"
#include "krnrig.h"
#include "tabstops.h"
#include "ui/updown.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Maps the widget's origin into its top-level window, so a control inside a group box or a tab
// page is compared in the same coordinates as one placed directly on the window.
QRect windowPlace(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Clicks three pixels inside the field's corner. Several tests rely on such a click committing the
// text typed there.
void clickInto(QLineEdit *field)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, 3));
}

} // namespace

class TestKrnWindow : public QObject
{
    Q_OBJECT

private slots:
    // A window made without any read. Both bus addresses show 1, USB protocol 0 and RS485 rate 1
    // are chosen, and Write stays disabled. The suppress box and both RCN-213 boxes are hidden,
    // the response timer is stopped at 450 ms, and each editor holds KRV 0, method 0, DCC 1, pin
    // 1, no relays and no tracks.
    void newWindow()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvanel: KRN"));
        QCOMPARE(w.size(), QSize(688, 415));
        QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("1"));
        QCOMPARE(w.textQBRAxaddress->text(), QStringLiteral("1"));
        QVERIFY(w.radioUSBprotocol[0]->isChecked());
        QVERIFY(w.radioRS485baud[1]->isChecked());
        QVERIFY(!w.checkQBRAEnfX->isChecked());
        QVERIFY(w.textSystemVersion->text().isEmpty());
        QVERIFY(!w.buttonWrite->isEnabled());
        QVERIFY(w.checkSSU->isHidden());
        QVERIFY(w.checkRCN213[0]->isHidden() && w.checkRCN213[1]->isHidden());
        QCOMPARE(w.tabControlSet->count(), 2);
        QCOMPARE(w.tabControlSet->tabText(0), QStringLiteral("ControlSet 1"));
        QCOMPARE(w.tabControlSet->tabText(1), QStringLiteral("ControlSet 2"));
        QCOMPARE(w.tabControlSet->currentIndex(), 0);
        QVERIFY(!w.timerKRNresponse->isActive());
        QCOMPARE(w.timerKRNresponse->timer().interval(), 450);
        for (const containerControlMethod *editor : w.contCM) {
            QCOMPARE(editor->textKRV->text(), QStringLiteral("0"));
            QCOMPARE(editor->GetControlMethod(), uint8_t(0));
            QCOMPARE(editor->textDCCaddress->text(), QStringLiteral("1"));
            QCOMPARE(editor->textQBpin->text(), QStringLiteral("1"));
            QCOMPARE(editor->textSpoorRelais->text(), QStringLiteral("0"));
            QCOMPARE(editor->GetTrackMap(), 0u);
            QVERIFY(editor->textKRV->isReadOnly() && editor->textSpoorRelais->isReadOnly());
            QVERIFY(!editor->textDCCaddress->isReadOnly());
        }
    }

    // Places are given in window coordinates, also inside boxes and tab pages.
    void places_data()
    {
        // A name with "(n)" is the object name of element n of an array of controls, as findChild
        // looks it up. Each place is in window coordinates.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("buttonRead") << "buttonRead" << QRect(20, 12, 143, 22);
        QTest::newRow("radioUSBprotocol(1)") << "radioUSBprotocol(1)" << QRect(240, 89, 60, 20);
        QTest::newRow("radioRS485baud(1)") << "radioRS485baud(1)" << QRect(160, 126, 60, 20);
        QTest::newRow("checkRCN213(1)") << "checkRCN213(1)" << QRect(20, 241, 194, 20);
        QTest::newRow("tabControlSet") << "tabControlSet" << QRect(330, 40, 348, 366);
        QTest::newRow("contCM(0)") << "contCM(0)" << QRect(340, 79, 332, 321);
        QTest::newRow("buttonProbeDCC") << "buttonProbeDCC" << QRect(174, 374, 144, 20);
    }

    // The rig must be shown before mapping, so that layout and tab pages have given every control
    // its final position.
    void places()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        KrnRig rig;
        QVERIFY(rig.shown());
        const QWidget *control = rig.window->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(windowPlace(control), place);
    }

    // Unlike places, these rectangles are geometry() relative to the editor. Track box 23 sits one
    // pixel above box 17 and carries the caption "24/48". The pin arrows take no focus.
    void editorPlaces()
    {
        KrnRig rig;
        const containerControlMethod &e = *rig.window->contCM[1];
        QCOMPARE(e.checkTrack[0]->geometry(), QRect(14, 159, 60, 20));
        QCOMPARE(e.checkTrack[17]->geometry(), QRect(174, 259, 60, 20));
        QCOMPARE(e.checkTrack[23]->geometry(), QRect(254, 258, 60, 20));
        QCOMPARE(e.checkTrack[23]->text(), QStringLiteral("24/48"));
        QCOMPARE(e.radioCM[4]->geometry(), QRect(174, 91, 150, 20));
        QCOMPARE(e.textQBpin->geometry(), QRect(275, 34, 30, 22));
        QVERIFY(e.updownQBpin->focusPolicy() == Qt::NoFocus);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("window");
        QTest::addColumn<QString>("trackTable");
        QTest::newRow("EN") << "EN"
                            << QStringList{"Factory Reset", "Probe DCC", "Write Values", "Read Values", "QBRA Address =",
                                           "KRN Version", "USB Protocol", "Suppress KRV Status Updates over QBRA"}
                            << "Track Index Table";
        QTest::newRow("NL") << "NL"
                            << QStringList{"Fabrieksinstellingen", "DCC verkennen", "Waarden Schrijven",
                                           "Waarden Lezen", "QBRA Adres =", "KRN Versie", "USB Protocol",
                                           "Onderdruk KRV Status Updates over QBRA"}
                            << "Afritten Index Tabel";
        QTest::newRow("DE") << "DE"
                            << QStringList{"Werkse Einstellungen", "DCC entdecken", "Werte Schreiben", "Werte Lesen",
                                           "QBRA Adresse =", "KRN Version", "USB Protokoll",
                                           "Unterdruck KRV Status Updates über QBRA"}
                            << "Abfahrt Index Tabelle";
    }

    // The rig starts in NL, so the EN and DE rows, and NL after them, are each reached by a real
    // SetLanguage call on a window already built.
    void captions()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, window);
        QFETCH(QString, trackTable);
        KrnRig rig(SimKrn::factory(1, 0, 8), QStringLiteral("NL"));
        windowKRN &w = *rig.window;
        w.SetLanguage(language);
        auto shown = [&w] {
            return QStringList{w.buttonFactoryReset->text(), w.buttonProbeDCC->text(), w.buttonWrite->text(),
                               w.buttonRead->text(),         w.labelQBRAAddress->text(), w.labelSystemVersion->text(),
                               w.labelUSBprotocol->text(),   w.checkSSU->text()};
        };
        QCOMPARE(shown(), window);
        // Both editors, also the one on the tab not shown.
        for (const containerControlMethod *editor : w.contCM) {
            QCOMPARE(editor->Language, language);
            QCOMPARE(editor->labelTrackTable->text(), trackTable);
        }
        // Another code keeps every caption but is stored and passed on.
        w.SetLanguage(QStringLiteral("FR"));
        QCOMPARE(shown(), window);
        QCOMPARE(w.Language, QStringLiteral("FR"));
        QCOMPARE(w.contCM[1]->Language, QStringLiteral("FR"));
        QCOMPARE(w.contCM[1]->labelTrackTable->text(), QStringLiteral("Track Index Table"));
        // Fixed captions.
        QCOMPARE(w.labelRS485Baud->text(), QStringLiteral("RS485 Bitrate"));
        QCOMPARE(w.checkRCN213[1]->text(), QStringLiteral("DCC RCN-213 Non-Linear"));
        QCOMPARE(w.contCM[0]->radioCM[1]->text(), QStringLiteral("Index Tilmora"));
        QCOMPARE(w.contCM[0]->labelDCCpin->text(), QStringLiteral("QBRA Pin"));
    }

    // The same text goes into both bus fields. The address is clamped to 1–16 and the extended
    // address to 1–96, with fractions cut. For example 97 becomes 16 and 96, and 0, empty text or
    // letters become 1.
    void numberFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("extended");
        QTest::newRow("0") << "0" << "1" << "1";
        QTest::newRow("empty") << "" << "1" << "1";
        QTest::newRow("letters") << "x1" << "1" << "1";
        QTest::newRow("17") << "17" << "16" << "17";
        QTest::newRow("97") << "97" << "16" << "96";
        QTest::newRow("300") << "300" << "16" << "96";
        QTest::newRow("-4") << "-4" << "1" << "1";
        QTest::newRow("12.7") << "12.7" << "12" << "12";
        QTest::newRow("65537") << "65537" << "16" << "96";
    }

    // Leaving a field and clicking into it both commit.
    void numberFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, extended);
        KrnRig rig;
        windowKRN &w = *rig.window;
        QVERIFY(rig.shown());
        // The address is committed by a real mouse click and the extended address by calling its
        // lost-focus slot directly. Either way the stored QBRAaddress and QBRAextended must match
        // what the fields show.
        w.textQBRAaddress->setText(text);
        clickInto(w.textQBRAaddress);
        QCOMPARE(w.textQBRAaddress->text(), address);
        w.textQBRAxaddress->setText(text);
        w.textQBRAxaddress_LostFocus();
        QCOMPARE(w.textQBRAxaddress->text(), extended);
        QCOMPARE(QString::number(w.QBRAaddress), address);
        QCOMPARE(QString::number(w.QBRAextended), extended);
    }

    // The arrows step the stored value; typed text not yet committed is lost.
    void arrowsStepTheStoredValue()
    {
        // "9" is typed but never committed, so the up arrow steps from the stored 1 to 2. Two
        // downs stop at 1 (2, 1, 1). Up at 16 and up at 96 stay put, and down from 96 gives 95.
        KrnRig rig;
        windowKRN &w = *rig.window;
        w.textQBRAaddress->setText(QStringLiteral("9"));
        w.updownQBRAaddress->upArrow()->click();
        QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("2"));
        QCOMPARE(int(w.QBRAaddress), 2);
        w.updownQBRAaddress->downArrow()->click();
        w.updownQBRAaddress->downArrow()->click();
        QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("1"));
        w.QBRAaddress = 16;
        w.updownQBRAaddress_Up();
        QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("16"));
        w.QBRAextended = 96;
        w.updownQBRAxaddress->upArrow()->click();
        QCOMPARE(w.textQBRAxaddress->text(), QStringLiteral("96"));
        w.updownQBRAxaddress->downArrow()->click();
        QCOMPARE(w.textQBRAxaddress->text(), QStringLiteral("95"));
    }

    // A programmatic setChecked(false), with no click, still clears QBRAenforce, so the member
    // follows the box's state.
    void enforceFollowsTheBox()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        w.checkQBRAEnfX->click();
        QCOMPARE(int(w.QBRAenforce), 1);
        w.checkQBRAEnfX->setChecked(false);
        QCOMPARE(int(w.QBRAenforce), 0);
    }

    // The boxes are made visible first since a new window hides them. Checking one clears the
    // other, by click or by setChecked. Clicking the checked one again leaves both clear.
    void rcn213BoxesExcludeEachOther()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        w.checkRCN213[1]->setVisible(true);
        w.checkRCN213[0]->setVisible(true);
        w.checkRCN213[1]->click();
        w.checkRCN213[0]->click();
        QVERIFY(w.checkRCN213[0]->isChecked());
        QVERIFY(!w.checkRCN213[1]->isChecked());
        w.checkRCN213[0]->click();
        QVERIFY(!w.checkRCN213[0]->isChecked() && !w.checkRCN213[1]->isChecked());
        w.checkRCN213[1]->setChecked(true);
        w.checkRCN213[0]->setChecked(true);
        QVERIFY(!w.checkRCN213[1]->isChecked());
    }

    // Choosing rate 2 moves the RS485 selection off rate 1 but leaves USB protocol 1 chosen. The
    // two radio sets are exclusive only within themselves.
    void bitRateRadiosLeaveTheProtocolAlone()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        w.radioUSBprotocol[1]->click();
        w.radioRS485baud[2]->click();
        QVERIFY(!w.radioRS485baud[1]->isChecked());
        QVERIFY(w.radioUSBprotocol[1]->isChecked());
        QVERIFY(!w.radioUSBprotocol[0]->isChecked());
    }

    // The editor's arrows commit typed text first; its fields commit on a click.
    void editorFieldsAndArrows()
    {
        // The pin field shows one more than GetQBpin returns. "50" is committed as the shown 50,
        // so the returned value is 49; up then shows 51 and returns 50. "3000" is committed as
        // 2047, and up at that maximum stays 2047.
        KrnRig rig;
        windowKRN &w = *rig.window;
        QVERIFY(rig.shown());
        containerControlMethod &e = *w.contCM[0];
        e.textQBpin->setText(QStringLiteral("50"));
        e.updownQBpin->upArrow()->click();
        QCOMPARE(e.textQBpin->text(), QStringLiteral("51"));
        QCOMPARE(int(e.GetQBpin()), 50);
        e.textDCCaddress->setText(QStringLiteral("3000"));
        e.updownDCCaddress->upArrow()->click();
        QCOMPARE(e.textDCCaddress->text(), QStringLiteral("2047"));
        // Typed and not committed: not what Get returns.
        e.textDCCaddress->setText(QStringLiteral("40"));
        QCOMPARE(int(e.GetDCCaddress()), 2047);
        clickInto(e.textDCCaddress);
        QCOMPARE(int(e.GetDCCaddress()), 40);
        e.textQBpin->setText(QStringLiteral("300"));
        // Pin 300 is clamped to the shown maximum 128. Down then steps it to 127 from that
        // committed value.
        e.textQBpin_LostFocus();
        QCOMPARE(e.textQBpin->text(), QStringLiteral("128"));
        e.updownQBpin->downArrow()->click();
        QCOMPARE(e.textQBpin->text(), QStringLiteral("127"));
    }

    // The editor's read-only fields are Tab stops in its focus order, to be
    // read or copied from the keyboard: the relay count first, the
    // controller number between the DCC address and the first method.
    void editorReadOnlyFieldsAreTabStops_data()
    {
        QTest::addColumn<int>("set");
        QTest::newRow("control set 1") << 0;
        QTest::newRow("control set 2") << 1;
    }
    void editorReadOnlyFieldsAreTabStops()
    {
        // The test checks the focus chain as declared and then real Tab presses. The editor's page
        // must be current and its window active for QTest key presses to move focus.
        QFETCH(int, set);
        KrnRig rig;
        windowKRN &w = *rig.window;
        containerControlMethod *e = w.contCM[set];
        QVERIFY(e->textSpoorRelais->isReadOnly() && e->textKRV->isReadOnly());
        const QStringList chain = objectNames(tabChain(e));
        QCOMPARE(chain.mid(0, 2), (QStringList{"textSpoorRelais", "checkTrack(0)"}));
        const qsizetype at = chain.indexOf(QStringLiteral("textKRV"));
        QVERIFY(at > 0);
        QCOMPARE(chain.mid(at - 1, 3), (QStringList{"textDCCaddress", "textKRV", "radioCM(1)"}));

        w.tabControlSet->setCurrentIndex(set);
        QVERIFY(activated(&w));
        // The set's tabs come just before it.
        w.tabControlSet->setFocus(Qt::TabFocusReason);
        // Focus starts on the tab widget, so the first Tab lands on the relay count and the next
        // on track box 0.
        QCOMPARE(pressTab(), e->textSpoorRelais);
        QCOMPARE(pressTab(), e->checkTrack[0]);
        e->textDCCaddress->setFocus(Qt::TabFocusReason);
        QCOMPARE(pressTab(), e->textKRV);
        QCOMPARE(pressTab(), e->radioCM[1]);
    }

    // A click into the editor's pin field commits what was typed there.
    void clickIntoThePinFieldCommitsIt()
    {
        // Clicking commits 300 as the shown maximum 128, which GetQBpin returns as 127, one lower.
        KrnRig rig;
        QVERIFY(rig.shown());
        containerControlMethod &e = *rig.window->contCM[0];
        e.textQBpin->setText(QStringLiteral("300"));
        clickInto(e.textQBpin);
        QCOMPARE(e.textQBpin->text(), QStringLiteral("128"));
        QCOMPARE(int(e.GetQBpin()), 127);
    }

    void editorRelaysAndControllerAddress()
    {
        KrnRig rig;
        containerControlMethod &e = *rig.window->contCM[0];
        // Seven up clicks from 0 end at 48, and one more up would not rise further. A single down
        // from there shows 40.
        for (int i = 0; i < 7; ++i)
            e.updownSpoorRelais->upArrow()->click();
        QCOMPARE(e.textSpoorRelais->text(), QStringLiteral("48"));
        e.updownSpoorRelais->downArrow()->click();
        QCOMPARE(e.textSpoorRelais->text(), QStringLiteral("40"));

        // KRV 1 is set first so that a method radio can be chosen. Method 6 switches the address
        // label to "Extended DCC Address", and other methods show "DCC Address".
        e.updownKRV->upArrow()->click();
        e.radioCM[4]->click();
        QVERIFY(e.radioCM[4]->isChecked());
        QCOMPARE(e.labelDCCaddress->text(), QStringLiteral("DCC Address"));
        e.radioCM[6]->click();
        QVERIFY(!e.radioCM[4]->isChecked());
        QCOMPARE(e.labelDCCaddress->text(), QStringLiteral("Extended DCC Address"));
        // Down to 0 clears the method; a click at 0 ends with none selected.
        e.updownKRV->downArrow()->click();
        QCOMPARE(e.textKRV->text(), QStringLiteral("0"));
        QCOMPARE(int(e.GetControlMethod()), 0);
        QCOMPARE(e.labelDCCaddress->text(), QStringLiteral("DCC Address"));
        // At KRV 0 a click on a method radio is undone: no radio stays checked and the method
        // reads 0.
        e.radioCM[5]->click();
        QCOMPARE(int(e.GetControlMethod()), 0);
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!e.radioCM[i]->isChecked());
    }

    void editorLabelFollowsMethodInLanguage()
    {
        KrnRig rig(SimKrn::factory(1, 0, 8), QStringLiteral("NL"));
        containerControlMethod &e = *rig.window->contCM[0];
        // In NL the label follows the method as well: method 6 shows "Extended DCC Adres" and
        // method 5 shows "DCC Adres".
        e.SetKRV(2);
        e.SetControlMethod(6);
        QCOMPARE(e.labelDCCaddress->text(), QStringLiteral("Extended DCC Adres"));
        e.SetControlMethod(5);
        QCOMPARE(e.labelDCCaddress->text(), QStringLiteral("DCC Adres"));
        QCOMPARE(e.radioCM[5]->text(), QStringLiteral("Abs Positie"));
    }

    void editorTracks()
    {
        KrnRig rig;
        containerControlMethod &e = *rig.window->contCM[0];
        // With KRV 1 and method 1, the All button gives all 24 tracks. SetTrackMap(0xFFFFFF) keeps
        // only the low 15, though, giving 32767 with boxes 0–14 checked and 15 clear. A later
        // click on box 20 adds bit 20 to that.
        e.SetKRV(1);
        e.SetControlMethod(1);
        e.buttonAll->click();
        QCOMPARE(e.GetTrackMap(), 0xFFFFFFu);
        e.SetTrackMap(0xFFFFFF);
        QCOMPARE(e.GetTrackMap(), 32767u);
        QVERIFY(e.checkTrack[14]->isChecked() && !e.checkTrack[15]->isChecked());
        e.checkTrack[20]->click();
        QCOMPARE(e.GetTrackMap(), 32767u | (1u << 20));
        e.buttonNone->click();
        QCOMPARE(e.GetTrackMap(), 0u);
    }

    // Every caption fits its control whole, whatever the language and font.
    void captionsFit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("EN") << "EN";
        QTest::newRow("NL") << "NL";
        QTest::newRow("DE") << "DE";
    }

    void captionsFit()
    {
        QFETCH(QString, language);
        KrnRig rig(SimKrn::factory(1, 0, 8), language);
        windowKRN &w = *rig.window;
        // Feeds a version reply of 1.0.8, which the codec table marks as offering both options.
        // Each editor is put at method 6, whose address label has the longer extended caption. The
        // measured captions are then the widest the window shows.
        w.ProcessInMessage(20, 3, DataBytes{1, 0, 8});
        for (containerControlMethod *editor : w.contCM) {
            editor->SetKRV(1);
            editor->SetControlMethod(6);
        }
        int checked = 0;
        for (QWidget *control : w.findChildren<QWidget *>()) {
            // Only labels and buttons carry captions. Tool buttons are skipped, and the checked
            // count guards against a loop that measured nothing.
            if (!(control->inherits("QLabel") || control->inherits("QAbstractButton")) || control->inherits("QToolButton"))
                continue;
            ++checked;
            QVERIFY2(captionWidthNeeded(control) <= control->width(), qPrintable(control->objectName()));
        }
        QVERIFY(checked > 0);
    }

    // Screenshots of a window filled from a read, when a folder is given.
    void screenshots()
    {
        // The screenshots are taken only when this environment variable names a folder; otherwise
        // the test is skipped. The folder is created if missing.
        const QString folder = qEnvironmentVariable("ORVANEL_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("set ORVANEL_SCREENSHOTS to a folder to save the pictures");
        QDir().mkpath(folder);
        for (const QString &language : {QStringLiteral("EN"), QStringLiteral("NL"), QStringLiteral("DE")}) {
            SimKrn::Image image = SimKrn::factory(1, 0, 8);
            // Each set gets distinct values so the pictures show filled editors. Set 2 holds all
            // 24 tracks and 48 relays.
            image.sets[0] = {1234, 17, 3, 6, 16, 0x00F0F3};
            image.sets[1] = {77, 0, 5, 2, 48, 0xFFFFFF};
            image.suppress = 0;
            image.rcn = 4;
            KrnRig rig(image, language);
            windowKRN &w = *rig.window;
            QVERIFY(rig.shown());
            w.buttonRead->click();
            rig.settle();
            // Each tab is made current and events are processed before grabbing, so the picture
            // shows the new page. The files are named like "krn-EN-set1.png".
            for (int tab = 0; tab < 2; ++tab) {
                w.tabControlSet->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                QVERIFY(w.grab().save(QStringLiteral("%1/krn-%2-set%3.png").arg(folder, language).arg(tab + 1)));
            }
        }
    }
};

ORVANEL_TEST_MAIN(TestKrnWindow)
#include "tst_krnwindow.moc"
