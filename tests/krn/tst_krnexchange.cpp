// The KRN window's exchanges with the test KRN through a recording port, byte
// by byte: read, write, probe and factory reset for the three firmware steps,
// a silent unit, and what the window shows after each.
#include "testmain.h"

#include "krn/containercontrolmethod.h"
#include "krn/krncodec.h"
#include "krnrig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using Wire = QList<QList<int>>;

namespace {

// Shorthand for the confirmation byte that a factory-reset request carries;
// factoryResetReplyNeedsTheConfirmation shows that a reply with any other byte, or any length but
// 1, is ignored.
const int kConfirm = KrnCodec::kFactoryResetConfirm;

// A unit whose every setting differs from a new window's.
SimKrn::Image configured(uint8_t build)
{
    // Starts from the factory image for version 1.0.build, so the build decides which option
    // requests a read sends after the control sets. Every value set below differs from what a new
    // window shows.
    SimKrn::Image image = SimKrn::factory(1, 0, build);
    // These are stored values. The window shows bus and extended one higher, so bus 4 and extended
    // 9 read back as "5" and "10", and a write sends them back one lower.
    image.usb = 1;
    image.baud = 2;
    image.bus = 4;
    image.extended = 9;
    image.enforce = 1;
    // Bits 0, 6, 12 and 23 are the four tracks that readChain expects checked on the first set's
    // editor. The other fields show as DCC address 1000, pin "10", KRV "3", method radio 2 and
    // relay "16".
    image.sets[0] = {1000, 9, 3, 2, 16, (1u << 0) | (1u << 6) | (1u << 12) | (1u << 23)};
    // All 24 track bits are set together with method 1. The window keeps only the low 15 bits
    // (0x7FFF), so track 14 reads back checked and track 15 unchecked.
    image.sets[1] = {200, 0, 5, 1, 8, 0xFFFFFF};
    image.suppress = 0;
    // With this value readChain expects the second RCN-213 box checked once the option is shown.
    image.rcn = 5;
    return image;
}

// The read requests that follow the version request, in order: two port settings, the bus address,
// then two control sets and two methods. Each entry holds the command, the length and then the
// data, here the index. The read after a factory reset starts here, without the version request.
const Wire kReadToSets{{70, 1, 0}, {70, 1, 1}, {71, 1, 1}, {73, 1, 0}, {73, 1, 1}, {74, 1, 0}, {74, 1, 1}};

} // namespace

// Each slot builds its own KrnRig around a simulated unit. It drives the window through its
// buttons or feeds replies straight into ProcessInMessage. It then compares the recorded wire, and
// the boxes and dialogs the recording services captured, with what is expected.
class TestKrnExchange : public QObject
{
    Q_OBJECT

private slots:
    // The build alone decides where the read chain ends: build 4 stops after the methods, build 5
    // adds option 1 and build 8 adds option 2.
    void readChain_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<Wire>("wire");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("suppressShown");
        QTest::addColumn<bool>("rcnShown");
        QTest::newRow("1.0.4 ends after the control sets")
            << 4 << (Wire{{20, 0}} + kReadToSets) << "1.00 Build 4" << false << false;
        QTest::newRow("1.0.5 ends after the suppression")
            << 5 << (Wire{{20, 0}} + kReadToSets + Wire{{75, 1, 1}}) << "1.00 Build 5" << true << false;
        QTest::newRow("1.0.8 ends after RCN-213")
            << 8 << (Wire{{20, 0}} + kReadToSets + Wire{{75, 1, 1}, {75, 1, 2}}) << "1.00 Build 8" << true << true;
    }

    // Write starts disabled on a new window and is enabled only after a read has run. Once the rig
    // settles, the wire must match exactly, no box may be shown and the watchdog must be stopped,
    // which marks the end of the chain.
    void readChain()
    {
        QFETCH(int, build);
        QFETCH(Wire, wire);
        QFETCH(QString, version);
        QFETCH(bool, suppressShown);
        QFETCH(bool, rcnShown);
        KrnRig rig(configured(uint8_t(build)));
        windowKRN &w = *rig.window;
        QVERIFY(!w.buttonWrite->isEnabled());
        w.buttonRead->click();
        rig.settle();

        QCOMPARE(rig.wire(), wire);
        QCOMPARE(w.textSystemVersion->text(), version);
        // The version holds the three reply bytes followed by a 0.
        QCOMPARE(w.Version, (std::array<qint64, 4>{1, 0, build, 0}));
        QCOMPARE(!w.checkSSU->isHidden(), suppressShown);
        QCOMPARE(!w.checkRCN213[0]->isHidden(), rcnShown);
        QCOMPARE(!w.checkRCN213[1]->isHidden(), rcnShown);
        QVERIFY(w.buttonWrite->isEnabled());
        QVERIFY(!w.timerKRNresponse->isActive());
        QVERIFY(rig.services.boxes.isEmpty());

        // The stored usb value 1 selects USB radio 1, and baud 2 selects RS485 radio 2.
        QVERIFY(w.radioUSBprotocol[1]->isChecked());
        QVERIFY(!w.radioUSBprotocol[0]->isChecked());
        QVERIFY(w.radioRS485baud[2]->isChecked());
        QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("5"));
        QCOMPARE(w.textQBRAxaddress->text(), QStringLiteral("10"));
        QVERIFY(w.checkQBRAEnfX->isChecked());
        // Both triples hold the values as shown (5, 10 and the enforce flag 1), not the stored bus
        // 4 and extended 9.
        QCOMPARE((std::array<int, 6>{w.QBRAaddress, w.QBRAextended, w.QBRAenforce, w.QBRAwaddress, w.QBRAwextended,
                                     w.QBRAwenforce}),
                 (std::array<int, 6>{5, 10, 1, 5, 10, 1}));
        QCOMPARE(w.checkSSU->isChecked(), suppressShown);
        QCOMPARE(w.checkRCN213[1]->isChecked(), rcnShown);
        QVERIFY(!w.checkRCN213[0]->isChecked());

        const containerControlMethod &set0 = *w.contCM[0];
        QCOMPARE(set0.textDCCaddress->text(), QStringLiteral("1000"));
        // Stored 9 is shown plus one.
        QCOMPARE(set0.textQBpin->text(), QStringLiteral("10"));
        QCOMPARE(set0.textKRV->text(), QStringLiteral("3"));
        QVERIFY(set0.radioCM[2]->isChecked());
        QCOMPARE(set0.textSpoorRelais->text(), QStringLiteral("16"));
        for (int k = 0; k < 24; ++k)
            QCOMPARE(set0.checkTrack[k]->isChecked(), k == 0 || k == 6 || k == 12 || k == 23);
        // Method 1 keeps 15 of the 24 tracks.
        const containerControlMethod &set1 = *w.contCM[1];
        // Method 1 limits the set to 15 tracks, so the stored 0xFFFFFF comes back as 0x7FFF.
        QCOMPARE(set1.GetControlMethod(), uint8_t(1));
        QCOMPARE(set1.GetTrackMap(), uint32_t(0x7FFF));
        QVERIFY(set1.checkTrack[14]->isChecked());
        QVERIFY(!set1.checkTrack[15]->isChecked());
    }

    // toSets is the write form of the same seven requests. Each has a longer length and carries
    // the shown values after the index. For example, the bus-address entry {71, 4, 1, 4, 9, 1}
    // sends 5 and 10 back as 4 and 9, followed by enforce 1.
    void writeChain_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("changeAddress");
        QTest::addColumn<Wire>("wire");
        QTest::addColumn<QStringList>("boxes");
        const QString notice = QStringLiteral(
            "The KRN QBRA address has been changed\nAttention:\nThe new address becomes active only after resetting "
            "the KRN\nOrvanel continues to communicate at the old address until the connection is dropped");
        const Wire toSets{{70, 3, 0, 1, 1},
                          {70, 3, 1, 2, 1},
                          {71, 4, 1, 4, 9, 1},
                          {73, 4, 0, 104, 7, 9},
                          {73, 4, 1, 72, 1, 0},
                          {74, 8, 0, 3, 2, 16, 32, 1, 1, 1},
                          {74, 8, 1, 5, 1, 8, 0, 7, 63, 63}};
        Wire changed = toSets;
        // One up step on the address changes only the bus byte, from 4 to 5. writeChain then
        // checks that the simulated unit stored 5.
        changed[2] = {71, 4, 1, 5, 9, 1};
        // Only the changed-address row expects the notice. In the other rows the values sent equal
        // those read, so there is nothing to announce.
        QTest::newRow("1.0.4, same address") << 4 << false << toSets << QStringList{};
        QTest::newRow("1.0.5, same address") << 5 << false << (toSets + Wire{{75, 2, 1, 0}}) << QStringList{};
        QTest::newRow("1.0.8, same address") << 8 << false << (toSets + Wire{{75, 2, 1, 0}, {75, 2, 2, 5}})
                                             << QStringList{};
        QTest::newRow("1.0.8, new address") << 8 << true << (changed + Wire{{75, 2, 1, 0}, {75, 2, 2, 5}})
                                            << QStringList{notice};
    }

    // The window reads first so it holds the unit's values. The port is then cleared so that only
    // the write's requests are compared.
    void writeChain()
    {
        QFETCH(int, build);
        QFETCH(bool, changeAddress);
        QFETCH(Wire, wire);
        QFETCH(QStringList, boxes);
        KrnRig rig(configured(uint8_t(build)));
        windowKRN &w = *rig.window;
        w.buttonRead->click();
        rig.settle();
        rig.port.clear();
        if (changeAddress)
            w.updownQBRAaddress_Up();

        w.buttonWrite->click();
        // Writing turns on when Write is clicked, and stays on after the chain ends.
        QVERIFY(w.Writing);
        rig.settle();

        QCOMPARE(rig.wire(), wire);
        QCOMPARE(rig.services.boxes, boxes);
        QCOMPARE(int(rig.sim.image.bus), changeAddress ? 5 : 4);
        QVERIFY(w.Writing);
        QVERIFY(w.buttonWrite->isEnabled());
        // The echo became the copy: the same write again shows no notice.
        rig.port.clear();
        rig.services.reset();
        w.buttonWrite->click();
        rig.settle();
        QCOMPARE(rig.wire(), wire);
        QVERIFY(rig.services.boxes.isEmpty());
    }

    // Before any bus-address reply the copies are 1, 1 and 0.
    void addressNoticeBeforeAnyRead_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("extended");
        QTest::addColumn<bool>("enforce");
        QTest::addColumn<bool>("notice");
        QTest::newRow("1 1 0") << 1 << 1 << false << false;
        QTest::newRow("2 1 0") << 2 << 1 << false << true;
        QTest::newRow("1 2 0") << 1 << 2 << false << true;
        QTest::newRow("1 1 1") << 1 << 1 << true << true;
    }

    // No read happens first, so the window compares against its starting copies 1, 1 and 0. The
    // LostFocus handlers are called directly so the typed text is taken in the way leaving the
    // field takes it.
    void addressNoticeBeforeAnyRead()
    {
        QFETCH(int, address);
        QFETCH(int, extended);
        QFETCH(bool, enforce);
        QFETCH(bool, notice);
        KrnRig rig(SimKrn::factory(1, 0, 4));
        windowKRN &w = *rig.window;
        w.textQBRAaddress->setText(QString::number(address));
        w.textQBRAaddress_LostFocus();
        w.textQBRAxaddress->setText(QString::number(extended));
        w.textQBRAxaddress_LostFocus();
        w.checkQBRAEnfX->setChecked(enforce);
        w.buttonWrite_Action();
        rig.settle();
        // Wire entry 2 is the bus-address request, after the two port-settings requests. It
        // carries each shown value minus one. For example, the row "2 1 0" sends {71, 4, 1, 1, 0,
        // 0}.
        QCOMPARE(rig.wire().at(2), (QList<int>{71, 4, 1, address - 1, extended - 1, enforce ? 1 : 0}));
        QCOMPARE(rig.services.boxes.size(), notice ? 1 : 0);
    }

    // An unknown code such as FR yields no notice at all. This differs from the silent-unit box,
    // which falls back to English for an unknown code.
    void addressNoticeInTheApplicationsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("first");
        QTest::newRow("NL") << "NL" << "Het KRN QBRA adres is gewijzigd\nLet op:\n";
        QTest::newRow("DE") << "DE" << "Die KRN QBRA Adresse wurde geändert\nHinweis:\n";
        QTest::newRow("other code: none") << "FR" << "";
    }

    void addressNoticeInTheApplicationsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, first);
        // The rig's second argument sets the language the window is built with.
        // windowAndApplicationLanguageDiffer shows that the notices read the application's
        // language.
        KrnRig rig(SimKrn::factory(1, 0, 4), language);
        rig.window->updownQBRAaddress_Up();
        rig.window->buttonWrite_Action();
        rig.settle();
        if (first.isEmpty()) {
            QVERIFY(rig.services.boxes.isEmpty());
        } else {
            QCOMPARE(rig.services.boxes.size(), 1);
            QVERIFY(rig.services.boxes[0].startsWith(first));
            // Three line breaks give four lines, the same shape as the English notice in
            // writeChain_data.
            QCOMPARE(rig.services.boxes[0].count(QLatin1Char('\n')), 3);
        }
        // The chain went on to the control sets either way.
        QCOMPARE(rig.wire().size(), 7);
    }

    // A write's echo is stored before its notice: a reply handled, or a
    // request built, while the notice is open sees what the unit answered,
    // while the copies still hold the reply before it until the box closes.
    void echoIsStoredBeforeTheNotice_data()
    {
        QTest::addColumn<QList<int>>("echo");
        QTest::addColumn<bool>("boxChecked");
        QTest::addColumn<QList<int>>("stored");
        // The echo holds index 1, then bus 4, extended 6 and enforce 1. It is stored as 5, 7 and
        // 1: address and extended gain one, and enforce is taken as it arrives.
        QTest::newRow("address and extended") << QList<int>{1, 4, 6, 1} << false << QList<int>{5, 7, 1};
        // The box's own action would store 0 when it is cleared.
        QTest::newRow("enforce 2 over a checked box") << QList<int>{1, 0, 0, 2} << true << QList<int>{1, 1, 2};
    }
    // Replies come only through ProcessInMessage, so requests built inside the box are only
    // recorded. Writing is set so that the 71 reply is handled as a write's echo and may bring the
    // notice.
    void echoIsStoredBeforeTheNotice()
    {
        QFETCH(QList<int>, echo);
        QFETCH(bool, boxChecked);
        QFETCH(QList<int>, stored);
        KrnRig rig(SimKrn::factory(1, 0, 4));
        rig.deliver = false;
        windowKRN &w = *rig.window;
        w.checkQBRAEnfX->setChecked(boxChecked);
        w.Writing = true;
        const KrnBusAddress before = w.lastAccepted();
        // A new window that has had no bus-address reply starts with copies of 1, 1 and 0.
        QCOMPARE(before, (KrnBusAddress{1, 1, 0}));
        KrnBusAddress inBox, copiesInBox;
        QList<int> builtInBox;
        // This runs while the notice is open. It captures the shown triple and the copies, and
        // builds a fresh bus-address request to see which values it carries.
        rig.services.duringBox = [&] {
            inBox = w.bus();
            copiesInBox = w.lastAccepted();
            rig.port.clear();
            w.SendKRN(KrnCodec::CmdKRNBusAddress, 4, 1);
            builtInBox = rig.wire().value(0);
        };
        w.ProcessInMessage(71, 4, DataBytes{uint8_t(echo[0]), uint8_t(echo[1]), uint8_t(echo[2]), uint8_t(echo[3])});
        QCOMPARE(rig.services.boxes.size(), 1);
        const KrnBusAddress expected{uint8_t(stored[0]), uint8_t(stored[1]), uint8_t(stored[2])};
        QCOMPARE(inBox, expected);
        QCOMPARE(copiesInBox, before);
        // The request built inside the box already sends the echo's values back one lower, with
        // enforce unchanged.
        QCOMPARE(builtInBox, (QList<int>{71, 4, 1, stored[0] - 1, stored[1] - 1, stored[2]}));
        // After the box closes, the shown triple and the copies agree.
        QCOMPARE(w.bus(), expected);
        QCOMPARE(w.lastAccepted(), expected);
    }

    // A probe reply of kind 2 gives method 6 (extended) and kind 1 gives method 3, both at DCC
    // address 1000.
    void probeGoesToTheSelectedTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("method");
        QTest::newRow("set 1, extended") << 0 << 2 << 6;
        QTest::newRow("set 2, extended") << 1 << 2 << 6;
        QTest::newRow("set 2, short") << 1 << 1 << 3;
    }

    void probeGoesToTheSelectedTab()
    {
        QFETCH(int, tab);
        QFETCH(int, kind);
        QFETCH(int, method);
        KrnRig rig;
        rig.sim.image.probeKind = uint8_t(kind);
        rig.sim.image.probeAddress = 1000;
        windowKRN &w = *rig.window;
        // Both editors start with KRV 2 and method 3. This lets the check on the tab that was not
        // probed show it kept those values, and that only the current tab's editor takes the
        // reply.
        for (containerControlMethod *editor : w.contCM) {
            editor->SetKRV(2);
            editor->SetControlMethod(3);
        }
        w.tabControlSet->setCurrentIndex(tab);
        w.buttonProbeDCC->click();
        rig.settle();
        // A probe is one request. Nothing follows its reply.
        QCOMPARE(rig.wire(), (Wire{{72, 1, 1}}));
        const containerControlMethod &probed = *w.contCM[tab];
        const containerControlMethod &other = *w.contCM[1 - tab];
        QCOMPARE(probed.textDCCaddress->text(), QStringLiteral("1000"));
        QCOMPARE(int(probed.GetControlMethod()), method);
        // The address label follows the method, naming the address extended only for method 6.
        QCOMPARE(probed.labelDCCaddress->text(),
                 method == 6 ? QStringLiteral("Extended DCC Address") : QStringLiteral("DCC Address"));
        // The other tab keeps the new window's default address, "1".
        QCOMPARE(other.textDCCaddress->text(), QStringLiteral("1"));
        QCOMPARE(int(other.GetControlMethod()), 3);
    }

    void factoryReset_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("dialog");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("EN continue") << "EN" << true
                                     << QStringList{"This will reset your KRN to factory settings", "Continue", "Cancel"}
                                     << QStringList{"KRN has been reset to factory settings"};
        QTest::newRow("NL continue") << "NL" << true
                                     << QStringList{"Dit zet de KRN terug in de fabrieksinstellingen", "Doorgaan",
                                                    "Annuleren"}
                                     << QStringList{"KRN is teruggezet in de fabrieksinstellingen"};
        QTest::newRow("DE continue") << "DE" << true
                                     << QStringList{"Ihr KRN wird auf die Werkseinstellungen zurückgesetzt", "Weiter",
                                                    "Abbrechen"}
                                     << QStringList{"KRN wurde auf Werkseinstellungen zurückgesetzt"};
        QTest::newRow("EN cancel") << "EN" << false
                                   << QStringList{"This will reset your KRN to factory settings", "Continue", "Cancel"}
                                   << QStringList{};
    }

    // The window is built on a factory unit. The simulated unit is then set to configured values,
    // so the address "1" and USB radio 0 shown after the read prove the reset happened before that
    // read. Writing is set to show that the reset ends the write state.
    void factoryReset()
    {
        QFETCH(QString, language);
        QFETCH(bool, answer);
        QFETCH(QStringList, dialog);
        QFETCH(QStringList, boxes);
        KrnRig rig(SimKrn::factory(1, 0, 8), language);
        windowKRN &w = *rig.window;
        rig.sim.image = configured(8);
        w.Writing = true;
        rig.services.dialogAnswer = answer;
        w.buttonFactoryReset->click();
        rig.settle();

        // Exactly one caution dialog is shown. It has a message and two captions but no
        // explanation text.
        QCOMPARE(rig.services.dialogs.size(), 1);
        const RecordingServices::Dialog &d = rig.services.dialogs[0];
        QCOMPARE(d.icon, AppServices::DialogIcon::Caution);
        QCOMPARE((QStringList{d.message, d.actionCaption, d.cancelCaption}), dialog);
        QVERIFY(d.explanation.isEmpty());
        QCOMPARE(rig.services.boxes, boxes);
        // On cancel nothing is sent and the write state stays as it was.
        if (!answer) {
            QVERIFY(rig.wire().isEmpty());
            QVERIFY(w.Writing);
            return;
        }
        // The read runs from the port settings on, without a version request,
        // so the option boxes stay hidden and unread.
        QCOMPARE(rig.wire(), (Wire{{99, 1, kConfirm}} + kReadToSets));
        QVERIFY(!w.Writing);
        QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("1"));
        QVERIFY(w.radioUSBprotocol[0]->isChecked());
    }

    // Replies are handled while the caution dialog is open; whether and what
    // its action sends is decided after the dialog.
    void factoryResetDialogWithRepliesMeanwhile_data()
    {
        QTest::addColumn<bool>("linkEndsMeanwhile");
        QTest::addColumn<Wire>("wire");
        QTest::addColumn<QStringList>("boxes");
        // In the first row the dialog lets the running read finish, and the reset request goes out
        // after it. In the second row the link drops during the dialog, so the action sends
        // nothing and shows the no-connection box instead.
        QTest::newRow("a read runs to its end")
            << false << (Wire{{20, 0}} + kReadToSets + Wire{{75, 1, 1}, {75, 1, 2}, {99, 1, kConfirm}})
            << QStringList{};
        QTest::newRow("the link ends") << true << Wire{{20, 0}} << QStringList{"There is no connection"};
    }
    void factoryResetDialogWithRepliesMeanwhile()
    {
        QFETCH(bool, linkEndsMeanwhile);
        QFETCH(Wire, wire);
        QFETCH(QStringList, boxes);
        // Read is clicked but the rig does not settle, so only the version request is on the wire
        // when the reset button is clicked.
        KrnRig rig(configured(8));
        windowKRN &w = *rig.window;
        w.buttonRead->click();
        rig.services.duringDialog = [&] {
            if (linkEndsMeanwhile)
                rig.port.connected = false;
            else
                rig.settle();
        };
        w.buttonFactoryReset->click();
        // The hook is cleared so it cannot run again in a later dialog.
        rig.services.duringDialog = nullptr;
        QCOMPARE(rig.services.dialogs.size(), 1);
        QCOMPARE(rig.wire(), wire);
        QCOMPARE(rig.services.boxes, boxes);
        // The fields still show the read's values, since the wire ends at the reset request.
        if (!linkEndsMeanwhile)
            QCOMPARE(w.textQBRAaddress->text(), QStringLiteral("5"));
    }

    // The notice comes first, then writing ends: a reply handled while the
    // notice is open goes on in the write form; the read starts after it.
    void factoryResetNoticeBeforeWritingEnds()
    {
        // Replies come only through ProcessInMessage. The reset reply below is fed in while
        // Writing is on.
        KrnRig rig(SimKrn::factory(1, 0, 8));
        rig.deliver = false;
        windowKRN &w = *rig.window;
        w.Writing = true;
        bool writingInBox = false;
        Wire sentInBox;
        // A port-settings reply handled during the reset notice is still treated as part of a
        // write. It sends the next port entry in write form, {70, 3, 1, ...}, rather than a read
        // request.
        rig.services.duringBox = [&] {
            writingInBox = w.Writing;
            w.ProcessInMessage(70, 3, DataBytes{0, 1, 0});
            sentInBox = rig.wire();
            rig.port.clear();
        };
        w.ProcessInMessage(99, 1, DataBytes{uint8_t(kConfirm)});
        QCOMPARE(rig.services.boxes, QStringList{"KRN has been reset to factory settings"});
        QVERIFY(writingInBox);
        QCOMPARE(sentInBox.size(), 1);
        QCOMPARE(sentInBox[0].mid(0, 3), (QList<int>{70, 3, 1}));
        QVERIFY(!w.Writing);
        // Once the box closes, writing is off and the read begins with port settings index 0, with
        // no version request.
        QCOMPARE(rig.wire(), (Wire{{70, 1, 0}}));
    }

    void factoryResetReplyNeedsTheConfirmation_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("byte");
        QTest::newRow("other byte") << 1 << 1;
        QTest::newRow("length 2") << 2 << kConfirm;
        QTest::newRow("length 0") << 0 << kConfirm;
    }

    // A reply with the wrong byte, length 2 or length 0 shows no box, sends nothing and leaves
    // writing on.
    void factoryResetReplyNeedsTheConfirmation()
    {
        QFETCH(int, length);
        QFETCH(int, byte);
        KrnRig rig;
        rig.window->Writing = true;
        rig.window->ProcessInMessage(99, uint8_t(length), DataBytes{uint8_t(byte)});
        QVERIFY(rig.services.boxes.isEmpty());
        QVERIFY(rig.port.sent.empty());
        QVERIFY(rig.window->Writing);
    }

    // A silent unit: the box in the window's language, and the chain waits for
    // a late reply.
    void silentKrnThenLateReply_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("EN") << "EN" << "No response from KRN";
        QTest::newRow("NL") << "NL" << "Geen antwoord van KRN";
        QTest::newRow("DE") << "DE" << "Keine Antwort von KRN";
        // An unknown language code falls back to English for this box.
        QTest::newRow("other code") << "XX" << "No response from KRN";
    }

    // No replies are delivered, so the version request stays unanswered and the watchdog runs. The
    // test stops the timer and calls its action directly to stand for the timeout.
    void silentKrnThenLateReply()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        KrnRig rig(SimKrn::factory(1, 0, 8), language);
        windowKRN &w = *rig.window;
        rig.deliver = false;
        w.buttonRead->click();
        QVERIFY(w.timerKRNresponse->isActive());
        // The watchdog's run ends (its timing is the watchdog's own test).
        w.timerKRNresponse->stop();
        w.timerKRNresponse_Action();
        // The timeout shows one box and sends nothing further. The chain is still waiting for the
        // version reply.
        QCOMPARE(rig.services.boxes, QStringList{text});
        QCOMPARE(rig.wire(), (Wire{{20, 0}}));

        rig.deliver = true;
        // The late version reply resumes the whole build 8 chain, and no second box appears.
        w.ProcessInMessage(20, 3, DataBytes{1, 0, 8});
        rig.settle();
        QCOMPARE(rig.wire(), (Wire{{20, 0}} + kReadToSets + Wire{{75, 1, 1}, {75, 1, 2}}));
        QVERIFY(w.buttonWrite->isEnabled());
        QCOMPARE(rig.services.boxes.size(), 1);
    }

    // A reply held unread by the link (a box open in an earlier reply) is no
    // silence: the watchdog waits on and shows nothing.
    void heldReplyIsNoSilence()
    {
        KrnRig rig(SimKrn::factory(1, 0, 8));
        windowKRN &w = *rig.window;
        rig.deliver = false;
        w.buttonRead->click();
        // The port reports a reply still waiting to be read, so the timeout is not taken as
        // silence: no box is shown and the watchdog is started again.
        rig.port.waiting = true;
        w.timerKRNresponse->stop();
        w.timerKRNresponse_Action();
        QVERIFY(rig.services.boxes.isEmpty());
        QVERIFY(w.timerKRNresponse->isActive());
    }

    // A write is started and then a read before any reply arrives. The write's first request goes
    // out, followed by the read's version request. The port-settings reply then leads to index 1
    // in read form, so the rest of the chain reads.
    void readDuringWriteTurnsTheRestIntoReads()
    {
        KrnRig rig(SimKrn::factory(1, 0, 4));
        windowKRN &w = *rig.window;
        rig.deliver = false;
        w.buttonWrite_Action();
        w.buttonRead_Action();
        rig.deliver = true;
        w.ProcessInMessage(70, 3, DataBytes{0, 1, 0});
        rig.settle();
        const Wire wire = rig.wire();
        QCOMPARE(wire.mid(0, 3), (Wire{{70, 3, 0, 1, 0}, {20, 0}, {70, 1, 1}}));
    }

    void notConnectedShowsTheBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("read") << "read";
        QTest::newRow("write") << "write";
        QTest::newRow("probe") << "probe";
        QTest::newRow("factory reset") << "reset";
    }

    // With the link down, each of the four actions shows the no-connection box in the window's
    // language. Each sends nothing and leaves the watchdog stopped. Write is triggered through its
    // action because the button stays disabled until a read has run.
    void notConnectedShowsTheBox()
    {
        QFETCH(QString, button);
        KrnRig rig(SimKrn::factory(1, 0, 8), QStringLiteral("NL"));
        windowKRN &w = *rig.window;
        rig.port.connected = false;
        if (button == QLatin1String("read"))
            w.buttonRead->click();
        else if (button == QLatin1String("write"))
            w.buttonWrite_Action();
        else if (button == QLatin1String("probe"))
            w.buttonProbeDCC->click();
        else
            w.buttonFactoryReset->click();
        QCOMPARE(rig.services.boxes, QStringList{QStringLiteral("Er is geen verbinding")});
        QVERIFY(rig.port.sent.empty());
        QVERIFY(!w.timerKRNresponse->isActive());
    }

    // A method reply that brings controller address 0 with a method: the
    // radio's action clears the method again.
    void methodReplyWithControllerZero()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        // Set 0 arrives with controller address 0 and a method. KRV shows "0", relay shows "8" and
        // the track map is 3.
        w.ProcessInMessage(74, 8, DataBytes{0, 0, 5, 8, 0, 0, 0, 3});
        const containerControlMethod &set0 = *w.contCM[0];
        QCOMPARE(int(set0.GetControlMethod()), 0);
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!set0.radioCM[i]->isChecked());
        QCOMPARE(set0.textKRV->text(), QStringLiteral("0"));
        QCOMPARE(set0.textSpoorRelais->text(), QStringLiteral("8"));
        QCOMPARE(int(set0.GetTrackMap()), 3);
        // And the next write sends method 0.
        w.SendKRN(74, 8, 0);
        // The write sends the set back with method 0 and the same relay and track bytes.
        QCOMPARE(rig.wire().last(), (QList<int>{74, 8, 0, 0, 0, 8, 0, 0, 0, 3}));
    }

    // The option reply for RCN-213 sets both boxes: 4 linear, 5 non-linear,
    // any other value neither; the chain ends with Write enabled.
    void rcn213Reply_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("checkedBefore");
        QTest::addColumn<bool>("linear");
        QTest::addColumn<bool>("nonLinear");
        QTest::newRow("4 after non-linear") << 4 << 1 << true << false;
        QTest::newRow("5 after linear") << 5 << 0 << false << true;
        QTest::newRow("0 after linear") << 0 << 0 << false << false;
        QTest::newRow("0 after non-linear") << 0 << 1 << false << false;
        QTest::newRow("6 after linear") << 6 << 0 << false << false;
    }

    void rcn213Reply()
    {
        QFETCH(int, value);
        QFETCH(int, checkedBefore);
        QFETCH(bool, linear);
        QFETCH(bool, nonLinear);
        KrnRig rig;
        windowKRN &w = *rig.window;
        // One of the two boxes is checked first, so the reply must both set one box and clear the
        // other.
        w.checkRCN213[checkedBefore]->setChecked(true);
        w.ProcessInMessage(75, 2, DataBytes{2, uint8_t(value)});
        QCOMPARE(w.checkRCN213[0]->isChecked(), linear);
        QCOMPARE(w.checkRCN213[1]->isChecked(), nonLinear);
        // Option 2 is the last request of a chain, so this reply enables Write and sends nothing.
        QVERIFY(w.buttonWrite->isEnabled());
        QVERIFY(rig.port.sent.empty());
    }

    // The window keeps its own copy of the language. The boxes about the link
    // (no response, no connection) read that copy; the reset question and the
    // notices of replies read the application's.
    void windowAndApplicationLanguageDiffer()
    {
        KrnRig rig(SimKrn::factory(1, 0, 4), QStringLiteral("NL"));
        windowKRN &w = *rig.window;
        // Only the window's own copy changes to DE. The application language stays NL.
        w.SetLanguage(QStringLiteral("DE"));

        w.updownQBRAaddress_Up();
        w.buttonWrite_Action();
        rig.settle();
        QCOMPARE(rig.services.boxes.size(), 1);
        // The address notice uses the application's NL, not the window's DE.
        QVERIFY2(rig.services.boxes[0].startsWith(QStringLiteral("Het KRN QBRA adres is gewijzigd\n")),
                 qPrintable(rig.services.boxes[0]));

        rig.services.reset();
        w.buttonFactoryReset->click();
        rig.settle();
        QCOMPARE(rig.services.dialogs.size(), 1);
        // The reset question and the reset notice also use NL.
        QCOMPARE(rig.services.dialogs[0].message, QStringLiteral("Dit zet de KRN terug in de fabrieksinstellingen"));
        QCOMPARE(rig.services.boxes, QStringList{QStringLiteral("KRN is teruggezet in de fabrieksinstellingen")});

        rig.services.reset();
        rig.deliver = false;
        w.buttonRead->click();
        w.timerKRNresponse->stop();
        w.timerKRNresponse_Action();
        // The no-response box uses the window's DE.
        QCOMPARE(rig.services.boxes, QStringList{QStringLiteral("Keine Antwort von KRN")});

        rig.services.reset();
        rig.port.connected = false;
        w.buttonRead->click();
        // The no-connection box uses the window's DE too.
        QCOMPARE(rig.services.boxes, QStringList{QStringLiteral("Es gibt keine Verbindung")});
    }

    void portReplyWithCodeZeroClearsBothRadios()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        // Port settings index 1 arrives with baud code 0, which leaves neither baud radio checked.
        w.ProcessInMessage(70, 3, DataBytes{1, 0, 1});
        QVERIFY(!w.radioRS485baud[1]->isChecked());
        QVERIFY(!w.radioRS485baud[2]->isChecked());
        QVERIFY(w.radioUSBprotocol[0]->isChecked());
        rig.port.clear();
        w.SendKRN(70, 3, 1);
        // With no baud radio checked, the write form sends code 0 back.
        QCOMPARE(rig.wire(), (Wire{{70, 3, 1, 0, 1}}));
        w.ProcessInMessage(70, 3, DataBytes{1, 3, 1});
        // A later reply with code 3 checks baud radio 2 again.
        QVERIFY(w.radioRS485baud[2]->isChecked());
    }

    void controlSetReplyForSetTwoEndsSilently()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        // Index 2 is past the two sets. The reply changes no editor and sends no further request.
        w.ProcessInMessage(73, 4, DataBytes{2, 5, 0, 3});
        QVERIFY(rig.port.sent.empty());
        for (containerControlMethod *editor : w.contCM)
            QCOMPARE(editor->textDCCaddress->text(), QStringLiteral("1"));
        // A method reply for index 2 is also ignored by the editors, but it ends the chain and
        // enables Write.
        w.ProcessInMessage(74, 8, DataBytes{2, 4, 1, 8, 1, 1, 1, 1});
        QVERIFY(rig.port.sent.empty());
        QVERIFY(w.buttonWrite->isEnabled());
        for (containerControlMethod *editor : w.contCM)
            QCOMPARE(editor->textKRV->text(), QStringLiteral("0"));
    }

    void versionReplyShowsAndHidesTheOptions()
    {
        KrnRig rig;
        windowKRN &w = *rig.window;
        w.Writing = true;
        // While writing, a version reply only updates the display and sends nothing. Build 8 shows
        // both options.
        w.ProcessInMessage(20, 3, DataBytes{1, 0, 8});
        QVERIFY(rig.port.sent.empty());
        w.checkSSU->setChecked(true);
        w.checkRCN213[1]->setChecked(true);
        // Shown again: the marks stay.
        w.ProcessInMessage(20, 3, DataBytes{1, 0, 9});
        QVERIFY(w.checkSSU->isChecked() && w.checkRCN213[1]->isChecked());
        // Build 5 hides the RCN-213 boxes and clears their marks, while suppression stays shown
        // and checked.
        w.ProcessInMessage(20, 3, DataBytes{1, 0, 5});
        QVERIFY(w.checkSSU->isChecked());
        QVERIFY(w.checkRCN213[1]->isHidden() && !w.checkRCN213[1]->isChecked());
        // Build 4 also hides the suppression box and clears its mark, and the version text follows
        // the last reply.
        w.ProcessInMessage(20, 3, DataBytes{1, 0, 4});
        QVERIFY(w.checkSSU->isHidden() && !w.checkSSU->isChecked());
        QCOMPARE(w.textSystemVersion->text(), QStringLiteral("1.00 Build 4"));
    }
};

ORVANEL_TEST_MAIN(TestKrnExchange)
#include "tst_krnexchange.moc"
