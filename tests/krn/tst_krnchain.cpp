// The KRN's replies as a table: what each stores, shows and sends next, in
// the read and the write chain. No window.
#include "testmain.h"

#include "krn/krnchain.h"
#include "link/direct.h"
#include "simkrn.h"

// Registers the chain types with Qt's meta-type system so they can serve as QTest data columns and
// be read back with QFETCH.
Q_DECLARE_METATYPE(KrnReplyEffect)
Q_DECLARE_METATYPE(KrnProperties)
Q_DECLARE_METATYPE(KrnChainView)
Q_DECLARE_METATYPE(DataBytes)

namespace {

// Builds an expected follow-up request as command, length and argument. In the rows, reads use
// length 1 and writes use the longer write form.
KrnNext next(uint8_t command, uint8_t length, qint64 argument)
{
    return {command, length, argument};
}

// Starts from a default effect, where nothing is stored and no request follows, and lets the row's
// lambda set only what it expects. Any other field krnReply fills in then makes the == check in
// replies() fail.
template <typename Change>
KrnReplyEffect effect(Change change)
{
    KrnReplyEffect e;
    change(e);
    return e;
}

// Groups the three version numbers with the display text and the suppress and RCN-213 flags, in
// the order KrnVersion takes them.
KrnVersion version(qint64 major, qint64 minor, qint64 build, const char *text, bool suppress, bool rcn)
{
    return {{major, minor, build}, QString::fromLatin1(text), suppress, rcn};
}

// Properties left at their defaults serve as the read chain; writing() differs only in Writing.
KrnProperties reading()
{
    return {};
}

KrnProperties writing()
{
    KrnProperties p;
    p.Writing = true;
    return p;
}

// The two flags say whether the suppress and the RCN-213 options are shown, in the order
// chainsAgainstTheTestKrn builds them from hasSuppress and hasRcn213.
const KrnChainView allShown{true, true};
const KrnChainView noneShown{false, false};
const KrnChainView suppressOnly{true, false};

} // namespace

class TestKrnChain : public QObject
{
    Q_OBJECT

private slots:
    void replies_data()
    {
        QTest::addColumn<KrnProperties>("properties");
        QTest::addColumn<KrnChainView>("view");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("length");
        QTest::addColumn<DataBytes>("data");
        QTest::addColumn<KrnReplyEffect>("expected");

        const KrnProperties r = reading();
        const KrnProperties w = writing();

        // Version.
        QTest::newRow("20 read 1.0.4") << r << noneShown << 20 << 3 << DataBytes{1, 0, 4}
                                       << effect([](KrnReplyEffect &e) {
                                              // The bytes 1, 0, 4 give version 1.0.4 with text
                                              // "1.00 Build 4", the minor number shown in two
                                              // digits. On the read chain, port 0's settings are
                                              // asked for next as (70, 1, 0).
                                              e.version = version(1, 0, 4, "1.00 Build 4", false, false);
                                              e.next = next(70, 1, 0);
                                          });
        QTest::newRow("20 write: nothing sent") << w << noneShown << 20 << 3 << DataBytes{1, 12, 0}
                                                << effect([](KrnReplyEffect &e) {
                                                       // On the write chain the version is still decoded
                                                       // (1.12.0, with both option flags true), but no
                                                       // request follows.
                                                       e.version = version(1, 12, 0, "1.12 Build 0", true, true);
                                                   });
        // Length 2 instead of 3 yields an empty effect.
        QTest::newRow("20 wrong length") << r << noneShown << 20 << 2 << DataBytes{1, 0, 8} << KrnReplyEffect{};

        // Port settings.
        QTest::newRow("70 port 0 read") << r << noneShown << 70 << 3 << DataBytes{0, 1, 1}
                                        << effect([](KrnReplyEffect &e) {
                                               // Port 0 with value 1 stores usbProtocol 1, and
                                               // argument 1 in the next request asks for port 1.
                                               e.usbProtocol = 1;
                                               e.next = next(70, 1, 1);
                                           });
        QTest::newRow("70 port 0 protocol 2 is QBRA") << w << noneShown << 70 << 3 << DataBytes{0, 1, 2}
                                                      << effect([](KrnReplyEffect &e) {
                                                             // Value 2 is also stored as 1, and the write chain
                                                             // uses the length-3 form.
                                                             e.usbProtocol = 1;
                                                             e.next = next(70, 3, 1);
                                                         });
        QTest::newRow("70 port 1 read") << r << noneShown << 70 << 3 << DataBytes{1, 2, 1}
                                        << effect([](KrnReplyEffect &e) {
                                               // Port 1 with value 2 stores baudCode 2, and the
                                               // chain then moves to the bus address (71) with
                                               // argument 1.
                                               e.baudCode = 2;
                                               e.next = next(71, 1, 1);
                                           });
        QTest::newRow("70 port 1 code 3 is 38k4") << w << noneShown << 70 << 3 << DataBytes{1, 3, 1}
                                                  << effect([](KrnReplyEffect &e) {
                                                         // Value 3 is stored as baudCode 2 as well.
                                                         e.baudCode = 2;
                                                         e.next = next(71, 4, 1);
                                                     });
        QTest::newRow("70 port 1 code 0 clears both") << r << noneShown << 70 << 3 << DataBytes{1, 0, 1}
                                                      << effect([](KrnReplyEffect &e) {
                                                             e.baudCode = 0;
                                                             e.next = next(71, 1, 1);
                                                         });
        // Port 5 stores nothing, but the chain still moves on to 71.
        QTest::newRow("70 port 5 shows nothing") << r << noneShown << 70 << 3 << DataBytes{5, 2, 1}
                                                 << effect([](KrnReplyEffect &e) { e.next = next(71, 1, 1); });
        // With the wrong length nothing is stored, and the next request is the one port 0 would
        // give, (70, 1, 1).
        QTest::newRow("70 wrong length counts as port 0") << r << noneShown << 70 << 2 << DataBytes{1, 2, 1}
                                                          << effect([](KrnReplyEffect &e) { e.next = next(70, 1, 1); });

        // Bus address.
        QTest::newRow("71 read") << r << noneShown << 71 << 4 << DataBytes{1, 15, 95, 1}
                                 << effect([](KrnReplyEffect &e) {
                                        // Bytes 15 and 95 are stored one higher, as 16 and 96, and
                                        // the last byte 1 is kept. When reading, the next request
                                        // is set 0's address, (73, 1, 0).
                                        e.bus = KrnBusAddress{16, 96, 1};
                                        e.next = next(73, 1, 0);
                                    });
        QTest::newRow("71 write echo as before") << w << noneShown << 71 << 4 << DataBytes{1, 0, 0, 0}
                                                 << effect([](KrnReplyEffect &e) {
                                                        // In the write chain, addressChanged is raised only
                                                        // when the echo differs from the last accepted
                                                        // address, which starts as {1, 1, 0}. An equal echo
                                                        // stores the bus but raises nothing.
                                                        e.bus = KrnBusAddress{1, 1, 0};
                                                        e.next = next(73, 4, 0);
                                                    });
        QTest::newRow("71 write address changed") << w << noneShown << 71 << 4 << DataBytes{1, 4, 0, 0}
                                                  << effect([](KrnReplyEffect &e) {
                                                         // Changing any one of the three fields, here the
                                                         // first from 1 to 5, raises the notice.
                                                         e.bus = KrnBusAddress{5, 1, 0};
                                                         e.addressChanged = true;
                                                         e.next = next(73, 4, 0);
                                                     });
        QTest::newRow("71 write extended changed") << w << noneShown << 71 << 4 << DataBytes{1, 0, 9, 0}
                                                   << effect([](KrnReplyEffect &e) {
                                                          e.bus = KrnBusAddress{1, 10, 0};
                                                          e.addressChanged = true;
                                                          e.next = next(73, 4, 0);
                                                      });
        QTest::newRow("71 write enforce alone") << w << noneShown << 71 << 4 << DataBytes{1, 0, 0, 1}
                                                << effect([](KrnReplyEffect &e) {
                                                       e.bus = KrnBusAddress{1, 1, 1};
                                                       e.addressChanged = true;
                                                       e.next = next(73, 4, 0);
                                                   });
        QTest::newRow("71 read never notices") << r << noneShown << 71 << 4 << DataBytes{1, 4, 0, 1}
                                               << effect([](KrnReplyEffect &e) {
                                                      // When reading, the same differing bytes store the
                                                      // bus without a notice.
                                                      e.bus = KrnBusAddress{5, 1, 1};
                                                      e.next = next(73, 1, 0);
                                                  });
        // A first byte other than 1 stores nothing, but the chain still moves on to (73, 4, 0).
        QTest::newRow("71 d0 not 1") << w << noneShown << 71 << 4 << DataBytes{0, 4, 0, 1}
                                     << effect([](KrnReplyEffect &e) { e.next = next(73, 4, 0); });
        // A one-byte reply also stores nothing, and the read chain moves on.
        QTest::newRow("71 wrong length") << r << noneShown << 71 << 1 << DataBytes{1}
                                         << effect([](KrnReplyEffect &e) { e.next = next(73, 1, 0); });

        // Probe.
        QTest::newRow("72 probe") << r << noneShown << 72 << 3 << DataBytes{2, 104, 7}
                                  << effect([](KrnReplyEffect &e) { e.probe = KrnProbe{2, 1000}; });
        // A three-byte probe such as 2, 104, 7 gives KrnProbe{2, 1000}, the value being 104 + 7 ×
        // 128, and no next request. With length 2 the same bytes give nothing.
        QTest::newRow("72 wrong length") << r << noneShown << 72 << 2 << DataBytes{2, 104, 7} << KrnReplyEffect{};

        // Control-set address.
        QTest::newRow("73 set 0") << r << noneShown << 73 << 4 << DataBytes{0, 104, 7, 9}
                                  << effect([](KrnReplyEffect &e) {
                                         // Bytes 104 and 7 combine as 104 + 7 × 128 = 1000, and
                                         // the last byte 9 passes through. After set 0 the chain
                                         // reads set 1 with (73, 1, 1).
                                         e.setAddress = KrnSetAddress{0, 1000, 9};
                                         e.next = next(73, 1, 1);
                                     });
        QTest::newRow("73 set 1") << w << noneShown << 73 << 4 << DataBytes{1, 127, 15, 127}
                                  << effect([](KrnReplyEffect &e) {
                                         // 127 + 15 × 128 = 2047. After set 1, the write chain
                                         // sends set 0's method with (74, 8, 0).
                                         e.setAddress = KrnSetAddress{1, 2047, 127};
                                         e.next = next(74, 8, 0);
                                     });
        // Length 0 stores nothing and is treated like set 0, so set 1 is read next.
        QTest::newRow("73 wrong length goes on") << r << noneShown << 73 << 0 << DataBytes{0}
                                                 << effect([](KrnReplyEffect &e) { e.next = next(73, 1, 1); });
        // Set number 2 ends the chain with an empty effect, at length 4 or 1.
        QTest::newRow("73 set 2 ends silently") << r << noneShown << 73 << 4 << DataBytes{2, 1, 0, 0}
                                                << KrnReplyEffect{};
        QTest::newRow("73 set 2 wrong length ends") << r << noneShown << 73 << 1 << DataBytes{2}
                                                    << KrnReplyEffect{};

        // Control-set method.
        QTest::newRow("74 set 0") << r << noneShown << 74 << 8 << DataBytes{0, 3, 2, 16, 32, 1, 1, 1}
                                  << effect([](KrnReplyEffect &e) {
                                         // The four map bytes carry six tracks each, first byte
                                         // highest. 32 is bit 5 of tracks 18 to 23, giving bit 23,
                                         // and each 1 is the lowest bit of its group (bits 12, 6
                                         // and 0). Bytes 1 to 3 pass through, and set 1 is read
                                         // next.
                                         e.setMethod = KrnSetMethod{0, 3, 2, 16, (1u << 0) | (1u << 6) | (1u << 12) | (1u << 23)};
                                         e.next = next(74, 1, 1);
                                     });
        QTest::newRow("74 set 1, 1.0.4 ends") << w << noneShown << 74 << 8 << DataBytes{1, 0, 0, 0, 0, 0, 0, 0}
                                              << effect([](KrnReplyEffect &e) {
                                                     // With neither option shown, set 1's method ends the
                                                     // chain and sets enableWrite.
                                                     e.setMethod = KrnSetMethod{1, 0, 0, 0, 0};
                                                     e.enableWrite = true;
                                                 });
        QTest::newRow("74 set 1, options next") << r << suppressOnly << 74 << 8 << DataBytes{1, 7, 6, 48, 63, 63, 63, 63}
                                                << effect([](KrnReplyEffect &e) {
                                                       // With suppress shown, the chain goes on to the
                                                       // options as (75, 1, 1). Four bytes of 63 fill all
                                                       // 24 map bits.
                                                       e.setMethod = KrnSetMethod{1, 7, 6, 48, 0xFFFFFF};
                                                       e.next = next(75, 1, 1);
                                                   });
        // A short reply stores nothing and is taken as set 0, so the write form for set 1 follows.
        QTest::newRow("74 wrong length goes on") << w << noneShown << 74 << 4 << DataBytes{0}
                                                 << effect([](KrnReplyEffect &e) { e.next = next(74, 8, 1); });
        // Set 2 stores no method. With options shown the chain goes on to them in the current
        // chain's form; with none shown it ends with enableWrite.
        QTest::newRow("74 set 2: no editor, options next") << w << allShown << 74 << 8 << DataBytes{2, 1, 1, 0}
                                                           << effect([](KrnReplyEffect &e) { e.next = next(75, 2, 1); });
        QTest::newRow("74 set 2: no editor, end") << r << noneShown << 74 << 8 << DataBytes{2, 1, 1, 0}
                                                  << effect([](KrnReplyEffect &e) { e.enableWrite = true; });

        // Options.
        QTest::newRow("75 suppress on, rcn next") << r << allShown << 75 << 2 << DataBytes{1, 0}
                                                  << effect([](KrnReplyEffect &e) {
                                                         // Data byte 0 turns suppress on and 1 turns it off.
                                                         // With RCN-213 also shown, the chain then reads that
                                                         // option as (75, 1, 2).
                                                         e.suppress = true;
                                                         e.next = next(75, 1, 2);
                                                     });
        QTest::newRow("75 suppress off, 1.0.5 ends") << w << suppressOnly << 75 << 2 << DataBytes{1, 1}
                                                     << effect([](KrnReplyEffect &e) {
                                                            // Without RCN-213 shown, the suppress reply ends the
                                                            // chain.
                                                            e.suppress = false;
                                                            e.enableWrite = true;
                                                        });
        QTest::newRow("75 rcn linear") << r << allShown << 75 << 2 << DataBytes{2, 4}
                                       << effect([](KrnReplyEffect &e) {
                                              // Values 4 and 5 are stored as given, and another
                                              // value such as 7 stores 0. Each of these RCN-213
                                              // replies ends the chain.
                                              e.rcn213 = 4;
                                              e.enableWrite = true;
                                          });
        QTest::newRow("75 rcn non-linear") << r << allShown << 75 << 2 << DataBytes{2, 5}
                                           << effect([](KrnReplyEffect &e) {
                                                  e.rcn213 = 5;
                                                  e.enableWrite = true;
                                              });
        QTest::newRow("75 rcn other value: both off") << r << allShown << 75 << 2 << DataBytes{2, 7}
                                                      << effect([](KrnReplyEffect &e) {
                                                             e.rcn213 = 0;
                                                             e.enableWrite = true;
                                                         });
        // A short options reply yields an empty effect, so enableWrite is not set.
        QTest::newRow("75 wrong length ends, write stays") << r << allShown << 75 << 1 << DataBytes{1}
                                                           << KrnReplyEffect{};

        // Factory reset.
        QTest::newRow("99 confirmed") << w << allShown << 99 << 1 << DataBytes{KrnCodec::kFactoryResetConfirm}
                                      << effect([](KrnReplyEffect &e) {
                                             // The confirm byte marks the reset and restarts
                                             // reading from port 0's settings, skipping the
                                             // version request.
                                             e.factoryReset = true;
                                             e.next = next(70, 1, 0);
                                         });
        // Byte 1, or length 2, yields an empty effect.
        QTest::newRow("99 other byte") << w << allShown << 99 << 1 << DataBytes{1} << KrnReplyEffect{};
        QTest::newRow("99 wrong length") << w << allShown << 99 << 2
                                         << DataBytes{KrnCodec::kFactoryResetConfirm} << KrnReplyEffect{};

        // A command the chain does not know gives an empty effect.
        QTest::newRow("unknown code") << r << allShown << 55 << 0 << DataBytes{} << KrnReplyEffect{};
    }

    // Compares the whole effect, then checks that any follow-up can be built by buildKRNRequest
    // with default set values.
    void replies()
    {
        QFETCH(KrnProperties, properties);
        QFETCH(KrnChainView, view);
        QFETCH(int, command);
        QFETCH(int, length);
        QFETCH(DataBytes, data);
        QFETCH(KrnReplyEffect, expected);
        const KrnReplyEffect e = krnReply(properties, view, uint8_t(command), uint8_t(length), data);
        QVERIFY(e == expected);
        if (e.next) {
            // Every next request can be built and carries only 7-bit bytes.
            KrnRequestValues values;
            values.set = KrnSetValues{};
            const auto m = buildKRNRequest(e.next->command, e.next->length, e.next->argument, values);
            QVERIFY(m);
        }
    }

    // The notice compares with the last accepted reply, not with what was written.
    void addressNoticeFollowsLastAcceptedReply()
    {
        KrnProperties p = writing();
        const DataBytes toFive{1, 4, 0, 0};
        // Writing 5 while the last accepted address is still {1, 1, 0} raises the notice.
        KrnReplyEffect e = krnReply(p, noneShown, 71, 4, toFive);
        QVERIFY(e.addressChanged);
        // The echo first, the copies after the notice.
        storeKrnEcho(p, e);
        QCOMPARE(p.bus(), (KrnBusAddress{5, 1, 0}));
        // storeKrnEcho updates the bus but not lastAccepted, so the notice is still judged against
        // the old address until applyKrnReply copies the new one.
        QCOMPARE(p.lastAccepted(), (KrnBusAddress{1, 1, 0}));
        applyKrnReply(p, e);
        QCOMPARE(p.bus(), (KrnBusAddress{5, 1, 0}));
        QCOMPARE(p.lastAccepted(), (KrnBusAddress{5, 1, 0}));
        // The same echo again: no notice.
        QVERIFY(!krnReply(p, noneShown, 71, 4, toFive).addressChanged);
        // A rejected reply leaves the copies alone.
        applyKrnReply(p, krnReply(p, noneShown, 71, 4, DataBytes{0, 9, 9, 0}));
        // The rejected reply, with first byte 0, was passed through applyKrnReply and still left
        // lastAccepted at 5.
        QCOMPARE(p.lastAccepted(), (KrnBusAddress{5, 1, 0}));
        // A read accepts too, so the next write compares with it.
        p.Writing = false;
        // The read of 1, 2, 3, 0 stores {3, 4, 0} as the last accepted address.
        applyKrnReply(p, krnReply(p, noneShown, 71, 4, DataBytes{1, 2, 3, 0}));
        p.Writing = true;
        // An echo equal to that read raises no notice, while 5 now differs again and does.
        QVERIFY(!krnReply(p, noneShown, 71, 4, DataBytes{1, 2, 3, 0}).addressChanged);
        QVERIFY(krnReply(p, noneShown, 71, 4, toFive).addressChanged);
    }

    // A confirmed reset clears Writing in applyKrnReply; a reply with another byte leaves it set.
    void factoryResetEndsWriting()
    {
        KrnProperties p = writing();
        applyKrnReply(p, krnReply(p, allShown, 99, 1, DataBytes{KrnCodec::kFactoryResetConfirm}));
        QVERIFY(!p.Writing);
        p.Writing = true;
        applyKrnReply(p, krnReply(p, allShown, 99, 1, DataBytes{0}));
        QVERIFY(p.Writing);
    }

    void versionIsStored()
    {
        KrnProperties p;
        applyKrnReply(p, krnReply(p, noneShown, 20, 3, DataBytes{1, 5, 7}));
        // Version holds four numbers: the reply's three fill the first three and the fourth stays
        // 0.
        QCOMPARE(p.Version, (std::array<qint64, 4>{1, 5, 7, 0}));
    }

    // Whole chains against the test KRN: the request sequence for each firmware
    // and the step at which the read chain ends.
    void chainsAgainstTheTestKrn_data()
    {
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QList<int>>("commands");

        // toSets covers port 0, port 1, the bus address, the address of sets 0 and 1, and the
        // method of sets 0 and 1. Reading starts with the version (20) and writing starts at the
        // port settings. 1.0.5 adds one options request, 1.0.8 adds two, and 1.0.4 adds none.
        const QList<int> toSets{70, 70, 71, 73, 73, 74, 74};
        QTest::newRow("read 1.0.4") << 4 << false << (QList<int>{20} + toSets);
        QTest::newRow("read 1.0.5") << 5 << false << (QList<int>{20} + toSets + QList<int>{75});
        QTest::newRow("read 1.0.8") << 8 << false << (QList<int>{20} + toSets + QList<int>{75, 75});
        QTest::newRow("write 1.0.4") << 4 << true << toSets;
        QTest::newRow("write 1.0.8") << 8 << true << (toSets + QList<int>{75, 75});
    }

    void chainsAgainstTheTestKrn()
    {
        QFETCH(int, build);
        QFETCH(bool, write);
        QFETCH(QList<int>, commands);
        SimKrn sim(SimKrn::factory(1, 0, uint8_t(build)));
        KrnProperties p;
        // The view comes from the options the test KRN's firmware offers, so the chain's ending
        // depends on the build.
        KrnChainView view{sim.hasSuppress(), sim.hasRcn213()};
        p.Writing = write;
        std::optional<KrnNext> request = write ? krnWriteStart() : krnReadStart();
        KrnRequestValues values;
        values.set = KrnSetValues{};
        bool writeEnabled = false;
        QList<int> sent;
        while (request) {
            const auto m = buildKRNRequest(request->command, request->length, request->argument, values);
            QVERIFY(m);
            sent << m->Command;
            // Reads must use length 1 and writes KrnCodec::writeLength, except the version
            // request, which has length 0.
            const uint8_t form = write ? KrnCodec::writeLength(m->Command) : uint8_t(1);
            QCOMPARE(m->Length, m->Command == 20 ? uint8_t(0) : form);
            const QList<SimKrn::Message> replies = sim.handle({0, m->Command, m->Length, m->Data});
            // Each request must get exactly one reply from the test KRN.
            QCOMPARE(replies.size(), 1);
            const KrnReplyEffect e = krnReply(p, view, replies[0].command, replies[0].length, replies[0].data);
            // The echo is stored before applying, the same order as in
            // addressNoticeFollowsLastAcceptedReply.
            storeKrnEcho(p, e);
            applyKrnReply(p, e);
            // enableWrite may come from any reply along the way; the chain must set it at least
            // once before it ends.
            writeEnabled = writeEnabled || e.enableWrite;
            request = e.next;
            // Fails the test once 20 requests have gone out, so a chain that keeps requesting
            // cannot hang it.
            QVERIFY(sent.size() < 20);
        }
        QCOMPARE(sent, commands);
        QVERIFY(writeEnabled);
    }

    // The test KRN at byte level: frames for address 0 only, split anywhere.
    void testKrnSpeaksDirectFrames()
    {
        // Feeding the bytes one at a time checks that frames are rebuilt across any split. The
        // frame for address 3 gets no reply.
        SimKrn sim(SimKrn::factory(1, 0, 5));
        const QByteArray request = DirectFrame::build(0, 20, 0, DataBytes{}) + DirectFrame::build(3, 20, 0, DataBytes{})
            + DirectFrame::build(0, 71, 4, DataBytes{1, 6, 7, 1});
        QByteArray out;
        for (char c : request)
            out += sim.feed(QByteArray(1, c));
        QCOMPARE(out, DirectFrame::build(0, 20, 3, DataBytes{1, 0, 5}) + DirectFrame::build(0, 71, 4, DataBytes{1, 6, 7, 1}));
        // The bus byte 6 is kept as sent in the test KRN's image, not shown one higher.
        QCOMPARE(sim.image.bus, uint8_t(6));
        // Firmware 1.0.5 has no RCN-213 option.
        QCOMPARE(sim.feed(DirectFrame::build(0, 75, 1, DataBytes{2})), QByteArray());
    }
};

ORVANEL_TEST_MAIN(TestKrnChain)
#include "tst_krnchain.moc"
