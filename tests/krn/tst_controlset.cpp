// One control set's rules without a widget: clamps, arrows, relay steps, the
// zero-address rule, the track limit of method 1, the DCC address kinds and
// the captions.
#include "testmain.h"

#include "krn/controlset.h"

namespace {

// Sets the controller address before the method. With an address of 0 the zero-address rule leaves
// the method at 0 (see zeroAddressRule), so the other order would lose the method.
ControlSet withMethod(uint8_t krv, uint8_t method)
{
    ControlSet s;
    s.SetKRV(krv);
    s.SetControlMethod(method);
    return s;
}

} // namespace

// Exercises ControlSet directly, without a widget. Each data function gives a table of inputs and
// expected values to the slot of the same name without the suffix.
class TestControlSet : public QObject
{
    Q_OBJECT

private slots:
    // A fresh set has controller address 0, method 0, DCC address 1, no relays and an empty map.
    // QBpin is held one-based as 1 while GetQBpin reports it zero-based as 0.
    void newSet()
    {
        const ControlSet s;
        QCOMPARE(int(s.GetKRV()), 0);
        QCOMPARE(int(s.GetControlMethod()), 0);
        QCOMPARE(int(s.GetDCCaddress()), 1);
        QCOMPARE(int(s.QBpin), 1);
        QCOMPARE(int(s.GetQBpin()), 0);
        QCOMPARE(int(s.GetTrackRelays()), 0);
        QCOMPARE(uint(s.GetTrackMap()), 0u);
    }

    // The same text goes to both fields. The DCC address is clamped to 0..2047 and the pin to
    // 1..128. Negative, empty or non-numeric text gives the lower bound, and a fraction is cut,
    // not rounded, so 12.9 gives 12.
    void commitFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dcc");
        QTest::addColumn<int>("pin");
        QTest::newRow("3000") << "3000" << 2047 << 128;
        QTest::newRow("70000") << "70000" << 2047 << 128;
        // 65537 would become 1 if the parse were cut to 16 bits; the row expects the clamp to 2047
        // instead.
        QTest::newRow("65537 does not wrap to 1") << "65537" << 2047 << 128;
        QTest::newRow("300") << "300" << 300 << 128;
        QTest::newRow("129") << "129" << 129 << 128;
        QTest::newRow("-5") << "-5" << 0 << 1;
        QTest::newRow("empty") << "" << 0 << 1;
        QTest::newRow("letters") << "abc" << 0 << 1;
        QTest::newRow("12.9") << "12.9" << 12 << 12;
        QTest::newRow("7.5") << "7.5" << 7 << 7;
        QTest::newRow("0") << "0" << 0 << 1;
    }

    // GetQBpin is checked against pin - 1, so the zero-based getter must follow the one-based
    // field on every row.
    void commitFields()
    {
        QFETCH(QString, text);
        QFETCH(int, dcc);
        QFETCH(int, pin);
        ControlSet s;
        s.commitDCCaddress(text);
        s.commitQBpin(text);
        QCOMPARE(int(s.GetDCCaddress()), dcc);
        QCOMPARE(int(s.QBpin), pin);
        QCOMPARE(int(s.GetQBpin()), pin - 1);
    }

    // The arrows commit the typed text first, then step within the limits.
    void arrows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("dcc");
        QTest::addColumn<int>("pin");
        QTest::newRow("typed 50, up") << "50" << true << 51 << 51;
        // 3000 is first clamped to 2047 and 128, so the step up has no room left and both stay at
        // the top.
        QTest::newRow("typed 3000, up") << "3000" << true << 2047 << 128;
        QTest::newRow("at top, up") << "2047" << true << 2047 << 128;
        // Text 0 commits as pin 1, the pin's floor, and the step down cannot go below it; the
        // address stays at 0.
        QTest::newRow("at bottom, down") << "0" << false << 0 << 1;
        QTest::newRow("pin at 1, down") << "1" << false << 0 << 1;
        QTest::newRow("typed 9, down") << "9" << false << 8 << 8;
    }

    void arrows()
    {
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(int, dcc);
        QFETCH(int, pin);
        ControlSet s;
        s.stepDCCaddress(text, up);
        s.stepQBpin(text, up);
        QCOMPARE(int(s.GetDCCaddress()), dcc);
        QCOMPARE(int(s.QBpin), pin);
    }

    void relaySteps()
    {
        // Seven Up presses from 0 climb by 8 to 48, and the last press is held at 48. Seven Down
        // presses then bring the count back to 0.
        ControlSet s;
        QList<int> seen{s.GetTrackRelays()};
        for (int i = 0; i < 7; ++i) {
            s.relaysUp();
            seen << s.GetTrackRelays();
        }
        QCOMPARE(seen, (QList<int>{0, 8, 16, 24, 32, 40, 48, 48}));
        for (int i = 0; i < 7; ++i)
            s.relaysDown();
        QCOMPARE(int(s.GetTrackRelays()), 0);
        // From 5, Up gives 13, but Down leaves 5 because 5 is not above 7.
        s.SetTrackRelays(5);
        s.relaysUp();
        QCOMPARE(int(s.GetTrackRelays()), 13);
        s.SetTrackRelays(5);
        s.relaysDown();
        QCOMPARE(int(s.GetTrackRelays()), 5);
    }

    // Up adds 8 only below 41 and Down takes 8 only above 7, whatever the count.
    void relayArrows_data()
    {
        // 41 and 45 are not below 41, so Up leaves them while Down still takes 8 (41 to 33, 45 to
        // 37). 7 is not above 7, so Down keeps it.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::newRow("7") << 7 << 15 << 7;
        QTest::newRow("40") << 40 << 48 << 32;
        QTest::newRow("41") << 41 << 41 << 33;
        QTest::newRow("45") << 45 << 45 << 37;
    }
    void relayArrows()
    {
        QFETCH(int, count);
        QFETCH(int, up);
        QFETCH(int, down);
        ControlSet s;
        s.SetTrackRelays(uint8_t(count));
        s.relaysUp();
        QCOMPARE(int(s.GetTrackRelays()), up);
        s.SetTrackRelays(uint8_t(count));
        s.relaysDown();
        QCOMPARE(int(s.GetTrackRelays()), down);
    }

    void controllerAddressArrows()
    {
        // Nine Up presses from 0 stop at 7.
        ControlSet s;
        for (int i = 0; i < 9; ++i)
            s.KRVup();
        QCOMPARE(int(s.GetKRV()), 7);
        // While the address stays above 0, Down presses keep the chosen method; reaching 0 clears
        // it.
        s.SetControlMethod(3);
        for (int i = 0; i < 6; ++i)
            s.KRVdown();
        QCOMPARE(int(s.GetKRV()), 1);
        QCOMPARE(int(s.GetControlMethod()), 3);
        s.KRVdown();
        QCOMPARE(int(s.GetKRV()), 0);
        QCOMPARE(int(s.GetControlMethod()), 0);
        // Raising the address again leaves the radios as they are.
        s.KRVup();
        QCOMPARE(int(s.GetControlMethod()), 0);
    }

    // Every selection runs the zero-address rule: by click, by SetControlMethod
    // and by the DCC address kinds.
    void zeroAddressRule_data()
    {
        // Every row starts from address 4 with method 4, then sets the address from the krv
        // column. A method or kind chosen at address 0 leaves the method at 0, and SetKRV(0)
        // clears a method already chosen.
        QTest::addColumn<int>("krv");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("method");
        QTest::newRow("click at 0") << 0 << "click5" << 0;
        QTest::newRow("click at 2") << 2 << "click5" << 5;
        QTest::newRow("set method at 0") << 0 << "set3" << 0;
        QTest::newRow("set method at 3") << 3 << "set3" << 3;
        QTest::newRow("extended kind at 0") << 0 << "kind2" << 0;
        // The extended DCC kind at a nonzero address selects method 6.
        QTest::newRow("extended kind at 1") << 1 << "kind2" << 6;
        QTest::newRow("SetKRV 0 clears") << 4 << "krv0" << 0;
        QTest::newRow("SetKRV 3 keeps") << 4 << "krv3" << 4;
        QTest::newRow("set method 0 clears") << 4 << "set0" << 0;
        // Method 7 at address 4 also ends at 0, the same as method 0.
        QTest::newRow("set method 7 clears") << 4 << "set7" << 0;
    }

    void zeroAddressRule()
    {
        QFETCH(int, krv);
        QFETCH(QString, action);
        QFETCH(int, method);
        // withMethod(4, 4) gives a set method, so the clearing rows show a change from 4 and the
        // keeping rows show 4 surviving.
        ControlSet s = withMethod(4, 4);
        s.SetKRV(uint8_t(krv));
        if (action == QLatin1String("click5"))
            s.methodSelected(5);
        else if (action == QLatin1String("set3"))
            s.SetControlMethod(3);
        else if (action == QLatin1String("kind2"))
            s.SetDCCaddress(ControlSet::kKindExtended, 100);
        else if (action == QLatin1String("krv0"))
            s.SetKRV(0);
        else if (action == QLatin1String("krv3"))
            s.SetKRV(3);
        else if (action == QLatin1String("set0"))
            s.SetControlMethod(0);
        else if (action == QLatin1String("set7"))
            s.SetControlMethod(7);
        QCOMPARE(int(s.GetControlMethod()), method);
    }

    // What the method reply does in its order: address, method, relays, map.
    void methodReplyWithControllerZero()
    {
        ControlSet s = withMethod(5, 2);
        // SetKRV(0) clears method 2, and the zero-address rule then turns SetControlMethod(1) into
        // a no-op.
        s.SetKRV(0);
        s.SetControlMethod(1);
        s.SetTrackRelays(8);
        s.SetTrackMap(0xFFFFFF);
        QCOMPARE(int(s.GetControlMethod()), 0);
        // No method 1 any more, so the whole map is kept.
        QCOMPARE(uint(s.GetTrackMap()), 0xFFFFFFu);
    }

    // Under method 1 at most 15 tracks stay, lowest first. All 24 bits give 0x7FFF = 32767, 20
    // tracks from bit 4 keep bits 4 to 18 (0x7FFF0), and 14 tracks are kept whole. Other methods
    // keep the low 24 bits, so 0xFF000003 gives 3.
    void trackMapLimit_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<uint>("map");
        QTest::addColumn<uint>("kept");
        QTest::newRow("method 1, all") << 1 << 0xFFFFFFu << 32767u;
        QTest::newRow("method 2, all") << 2 << 0xFFFFFFu << 16777215u;
        QTest::newRow("method 1, 14 tracks") << 1 << (0x3FFu | 0xF00000u) << (0x3FFu | 0xF00000u);
        QTest::newRow("method 1, 20 from box 4") << 1 << 0xFFFFF0u << 0x7FFF0u;
        QTest::newRow("high bits ignored") << 2 << 0xFF000003u << 3u;
        QTest::newRow("none") << 0 << 0u << 0u;
    }

    void trackMapLimit()
    {
        QFETCH(int, method);
        QFETCH(uint, map);
        QFETCH(uint, kept);
        // Track 20 is set before SetTrackMap. The rows with no method 1 get exactly their map (0
        // for none), so SetTrackMap replaces the map rather than merging into it.
        ControlSet s = withMethod(1, uint8_t(method));
        s.setTrack(20, true);
        s.SetTrackMap(map);
        QCOMPARE(uint(s.GetTrackMap()), kept);
    }

    // All and None bypass the method-1 limit, so all 24 tracks are set under method 1. setTrack
    // takes indices 0 to 23: track 3 sets bit 3 (value 8), while 24 and -1 change nothing.
    void allAndNoneIgnoreTheLimit()
    {
        ControlSet s = withMethod(1, 1);
        s.allTracks();
        QCOMPARE(uint(s.GetTrackMap()), 0xFFFFFFu);
        s.noTracks();
        QCOMPARE(uint(s.GetTrackMap()), 0u);
        s.setTrack(3, true);
        s.setTrack(24, true);
        s.setTrack(-1, true);
        QCOMPARE(uint(s.GetTrackMap()), 8u);
    }

    // Kind 2 (extended) moves method 3 or 0 to 6. Kind 1 moves method 6 back to 5 but keeps 3.
    // Kind 0 and an unknown kind such as 9 keep the method. The address 100 is stored on every
    // row.
    void dccKinds_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("after");
        QTest::newRow("extended selects Abs Aspect") << 3 << 2 << 6;
        QTest::newRow("short after extended: Abs Position") << 6 << 1 << 5;
        QTest::newRow("short keeps method 3") << 3 << 1 << 3;
        QTest::newRow("none keeps method 6") << 6 << 0 << 6;
        QTest::newRow("other kind keeps") << 2 << 9 << 2;
        QTest::newRow("extended from none") << 0 << 2 << 6;
    }

    void dccKinds()
    {
        QFETCH(int, before);
        QFETCH(int, kind);
        QFETCH(int, after);
        ControlSet s = withMethod(2, uint8_t(before));
        s.SetDCCaddress(uint8_t(kind), 100);
        QCOMPARE(int(s.GetControlMethod()), after);
        QCOMPARE(int(s.GetDCCaddress()), 100);
        // The extended caption is on exactly when the method ends at 6.
        QCOMPARE(s.extendedLabel(), after == 6);
    }

    // The Set calls take values as passed. 9000 is stored although committing clamps to 2047.
    // SetQBpin takes the zero-based pin, so 0 gives QBpin 1 and 127 gives 128. Address 12 stays
    // above the arrows' top of 7, with Up holding it at 12 and Down giving 11.
    void setValuesAsPassed()
    {
        ControlSet s;
        s.SetDCCaddress(0, 9000);
        QCOMPARE(int(s.GetDCCaddress()), 9000);
        s.SetQBpin(0);
        QCOMPARE(int(s.QBpin), 1);
        s.SetQBpin(127);
        QCOMPARE(int(s.QBpin), 128);
        QCOMPARE(int(s.GetQBpin()), 127);
        s.SetKRV(12);
        s.KRVup();
        QCOMPARE(int(s.GetKRV()), 12);
        s.KRVdown();
        QCOMPARE(int(s.GetKRV()), 11);
    }

    // Each row lists nine captions in the order captions() compares them: track table, the four
    // method radios, DCC address label, relay count label, All and None. An empty language falls
    // back to English, and the extended flag changes only the DCC address label.
    void captions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("EN") << "EN" << false
                            << QStringList{"Track Index Table", "Index CW/CCW", "Index Position", "Abs CW/CCW",
                                           "Abs Position", "DCC Address", "Nr of Trackrelays", "All", "None"};
        QTest::newRow("empty is English") << "" << true
                                          << QStringList{"Track Index Table", "Index CW/CCW", "Index Position",
                                                         "Abs CW/CCW", "Abs Position", "Extended DCC Address",
                                                         "Nr of Trackrelays", "All", "None"};
        QTest::newRow("NL extended") << "NL" << true
                                     << QStringList{"Afritten Index Tabel", "Index Rechts/Links", "Index Positie",
                                                    "Abs Rechts/Links", "Abs Positie", "Extended DCC Adres",
                                                    "Aantal Spoorrelais", "Alles", "Niets"};
        QTest::newRow("DE") << "DE" << false
                            << QStringList{"Abfahrt Index Tabelle", "Index Rechts/Links", "Index Position",
                                           "Abs Rechts/Links", "Abs Position", "DCC Adresse", "Anzahl Gleisrelais",
                                           "Alle", "Kein"};
    }

    void captions()
    {
        QFETCH(QString, language);
        QFETCH(bool, extended);
        QFETCH(QStringList, texts);
        const ControlSetCaptions c = controlSetCaptions(language, extended);
        QCOMPARE((QStringList{c.labelTrackTable, c.radioCM2, c.radioCM3, c.radioCM4, c.radioCM5, c.labelDCCaddress,
                              c.labelSpoorRelais, c.buttonAll, c.buttonNone}),
                 texts);
    }

    void trackCaptions()
    {
        // Both cases fit a caption of index + 1 over index + 25: 0 gives 1/25 and 23 gives 24/48.
        QCOMPARE(controlSetTrackCaption(0), QStringLiteral("1/25"));
        QCOMPARE(controlSetTrackCaption(23), QStringLiteral("24/48"));
    }
};

ORVANEL_TEST_MAIN(TestControlSet)
#include "tst_controlset.moc"
