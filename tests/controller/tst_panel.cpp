// The operating panel of a controller window: what each control puts on the
// wire in each connection state, and its number fields and arrows.
#include "testmain.h"
#include "tst_panelrig.h"

#include "ui/pictures.h"
#include "ui/updown.h"
#include "controller/windowkrv.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <functional>

using Prepare = std::function<void(windowKRV *)>;
// Registering Prepare as a metatype is what lets QTest::addColumn<Prepare> and QFETCH carry a
// std::function in a data row.
Q_DECLARE_METATYPE(Prepare)

namespace {

// A request to controller 1.
Messages req(uint8_t command, std::initializer_list<uint8_t> data = {})
{
    // The message comes from the same helper that builds simulated replies. Only its address is
    // changed here, to 1, which every expected request in this file carries.
    SimController::Message m = SimController::reply(command, data);
    m.address = 1;
    return {m};
}

// This is the exact text a refused control must add to rig.services.boxes. Rows compare the whole
// list, so a second or differently worded box fails.
const QString kNoConnection = QStringLiteral("There is no connection with this KRV");

// Compares pixels, because a QIcon cannot be compared with a pixmap directly. A null picture
// returns false, so a missing resource can never pass by matching an empty image.
bool sameImage(const QIcon &icon, const QPixmap &picture)
{
    if (picture.isNull())
        return false;
    // The icon is rendered at the picture's own size, and both images are converted to ARGB32, so
    // only pixel content decides equality. If QIcon::pixmap hands back a smaller pixmap, the sizes
    // differ and the comparison fails.
    const QImage shown = icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    return shown == picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Ends an edit in one of three ways. "focus" delivers a FocusOut with a Tab reason straight to the
// field, with no other widget taking focus. "return" presses Return. Any other value presses
// Enter.
void commit(QLineEdit *field, const QString &how)
{
    if (how == QLatin1String("focus")) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent is synchronous, so whatever rewrite the field does on leaving is visible as
        // soon as commit returns.
        QApplication::sendEvent(field, &out);
    } else {
        QTest::keyClick(field, how == QLatin1String("return") ? Qt::Key_Return : Qt::Key_Enter);
    }
}

// Replaces the field's text as a user would: select all, delete, type.
void type(QLineEdit *field, const QString &text)
{
    // Selecting all before Delete empties the field even when it held text. With an empty `text`,
    // keyClicks sends nothing and the field stays empty, as the "nothing gives 1" row needs.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The value after each step of an arrow, and the steps made before its release.
struct Steps
{
    // Holds the watched value read right after each up or down signal, in order.
    QList<qint64> values;
    // The number of values recorded at the moment of release. compareSteps uses it to catch any
    // step that comes later.
    qsizetype beforeRelease = 0;
};

// Presses an arrow of `arrows` and lets go once it stepped `steps` times: at
// once for one step, a click. Records `value` after each step, up to a while
// after the release.
Steps stepsOf(UpDown *arrows, bool up, qsizetype steps, const std::function<qint64()> &value)
{
    Steps seen;
    // The lambda holds `seen` by reference, so it must be disconnected before this function
    // returns.
    const QMetaObject::Connection record =
        QObject::connect(arrows, up ? &UpDown::up : &UpDown::down, arrows, [&] { seen.values << value(); });
    QToolButton *arrow = up ? arrows->upArrow() : arrows->downArrow();
    // Only a press is sent here. The release comes after the wait, so a held arrow can auto-repeat
    // in between.
    QTest::mousePress(arrow, Qt::LeftButton);
    // Fewer steps than asked for fail the comparison of the values.
    (void)QTest::qWaitFor([&] { return seen.values.size() >= steps; }, 20000);
    // Taken before the release, so a step fired by the release itself counts as coming after it.
    seen.beforeRelease = seen.values.size();
    QTest::mouseRelease(arrow, Qt::LeftButton);
    // Long enough for a repeat to come, were the arrow still held.
    const QStyle *style = arrow->style();
    // Both style hints are in milliseconds. With a threshold of 500 and a rate of 150, the wait is
    // 650 ms, longer than the gap before a first repeat would come.
    QTest::qWait(style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, arrow)
                 + style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, arrow));
    // Must run before `seen` is copied out and destroyed, so no late signal writes into a dead
    // local.
    QObject::disconnect(record);
    return seen;
}

// A click steps exactly once; held, the arrow may step more than the values
// expected before the test lets go, but never at or after the release.
void compareSteps(const Steps &seen, const QList<qint64> &expected)
{
    // Equal counts mean no value arrived during or after the release.
    QCOMPARE(seen.values.size(), seen.beforeRelease);
    // A single expected value must be the only value, since a click may not repeat. For more
    // steps, only the first expected.size() values are checked, because a held arrow may overshoot
    // before the release lands. For example, expected {48, 1, 2, 3} passes against seen {48, 1, 2,
    // 3, 4} when beforeRelease is 5.
    QCOMPARE(expected.size() == 1 ? seen.values : seen.values.mid(0, expected.size()), expected);
}

} // namespace

// Each slot builds its own PanelRig, so no window state, written messages, beeps or boxes carry
// over between functions or data rows.
class PanelTest : public QObject
{
    Q_OBJECT
private slots:
    // control is the objectName looked up with findChild. status is written to ConnectionStatus
    // before the click. prepare adjusts the window next. The last three columns are the messages,
    // beep count and box texts the click must produce, and nothing more.
    void controlInState_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<qint64>("status");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<Messages>("written");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QStringList>("boxes");

        // Rows using `nothing` test the window exactly as PanelRig leaves it.
        const Prepare nothing = [](windowKRV *) {};
        const Messages none;
        const QStringList noBox;
        const QStringList noConnection{kNoConnection};

        // This row and the next show the Start data as Direction then Target. An untouched window
        // yields 1 and 48.
        QTest::newRow("Start, connected: direction and target")
            << "buttonStart" << qint64(2) << nothing << req(5, {1, 48}) << 0 << noBox;
        QTest::newRow("Start, other direction and target")
            << "buttonStart" << qint64(2) << Prepare([](windowKRV *w) { w->Direction = 0, w->Target = 7; })
            << req(5, {0, 7}) << 0 << noBox;
        // Start is sent while connecting too. Only status 0 refuses it, and that refusal is a box
        // rather than a beep.
        QTest::newRow("Start, connecting: sent") << "buttonStart" << qint64(1) << nothing << req(5, {1, 48}) << 0 << noBox;
        QTest::newRow("Start, off: no-connection box") << "buttonStart" << qint64(0) << nothing << none << 0 << noConnection;

        const Prepare at30 = [](windowKRV *w) { w->Position = 30; };
        // Position 30 on 48 tracks gives 30 + 24 = 54, which brought back into 1..48 is 6. The
        // request then carries direction 1 and target 6.
        QTest::newRow("180, connected: opposite track") << "button180" << qint64(2) << at30 << req(5, {1, 6}) << 0 << noBox;
        QTest::newRow("180, off: no-connection box") << "button180" << qint64(0) << at30 << none << 0 << noConnection;
        // With Position left at its default, 180 beeps and sends nothing. In the next row that
        // check wins even when off: a beep and no box.
        QTest::newRow("180, position unknown: beep") << "button180" << qint64(2) << nothing << none << 1 << noBox;
        QTest::newRow("180, position unknown, off: beep only") << "button180" << qint64(0) << nothing << none << 1 << noBox;

        QTest::newRow("Stop, connected") << "buttonStop" << qint64(2) << nothing << req(8, {2, 0}) << 0 << noBox;
        // Stop still goes out while disconnecting. Only status 0 is refused.
        QTest::newRow("Stop, disconnecting: sent") << "buttonStop" << qint64(3) << nothing << req(8, {2, 0}) << 0 << noBox;
        QTest::newRow("Stop, off: no-connection box") << "buttonStop" << qint64(0) << nothing << none << 0 << noConnection;

        const Prepare engaged = [](windowKRV *w) { w->EStopActive = true; };
        QTest::newRow("E-Stop, connected: engage") << "buttonEStop" << qint64(2) << nothing << req(8, {1, 0}) << 0 << noBox;
        // The first data byte follows EStopActive: 1 when it is false, 3 when it is true.
        QTest::newRow("E-Stop, connected, engaged: release") << "buttonEStop" << qint64(2) << engaged << req(8, {3, 0}) << 0 << noBox;
        // Unlike Start and Stop, a refused E-Stop beeps and shows no box, in every status other
        // than 2.
        QTest::newRow("E-Stop, off: beep") << "buttonEStop" << qint64(0) << nothing << none << 1 << noBox;
        QTest::newRow("E-Stop, connecting: beep") << "buttonEStop" << qint64(1) << nothing << none << 1 << noBox;
        QTest::newRow("E-Stop, disconnecting: beep") << "buttonEStop" << qint64(3) << engaged << none << 1 << noBox;

        QTest::newRow("Polarity, connected: 0 to 1") << "buttonPolarity" << qint64(2) << nothing << req(4, {1}) << 0 << noBox;
        // The polarity request carries BrugPolariteit flipped: 0 becomes 1 and 1 becomes 0.
        QTest::newRow("Polarity, connected: 1 to 0")
            << "buttonPolarity" << qint64(2) << Prepare([](windowKRV *w) { w->BrugPolariteit = 1; }) << req(4, {0}) << 0 << noBox;
        QTest::newRow("Polarity, off: beep") << "buttonPolarity" << qint64(0) << nothing << none << 1 << noBox;
        QTest::newRow("Polarity, connecting: beep") << "buttonPolarity" << qint64(1) << nothing << none << 1 << noBox;

        // A nonzero TrackRelay sends two bytes, 1 and the relay. A relay of 0 sends the single
        // byte 0.
        QTest::newRow("Set Relay, relay 5")
            << "buttonTrackRelay" << qint64(2) << Prepare([](windowKRV *w) { w->TrackRelay = 5; }) << req(6, {1, 5}) << 0 << noBox;
        QTest::newRow("Set Relay, relay 48")
            << "buttonTrackRelay" << qint64(2) << Prepare([](windowKRV *w) { w->TrackRelay = 48; }) << req(6, {1, 48}) << 0 << noBox;
        QTest::newRow("Set Relay, relay off") << "buttonTrackRelay" << qint64(2) << nothing << req(6, {0}) << 0 << noBox;
        QTest::newRow("Set Relay, off: no-connection box") << "buttonTrackRelay" << qint64(0) << nothing << none << 0 << noConnection;

        // The address is taken from the text of textKRVaddress, not from any number field.
        const Prepare address3 = [](windowKRV *w) { w->textKRVaddress->setText(QStringLiteral("3")); };
        QTest::newRow("Program, connected") << "buttonSetKRVaddress" << qint64(2) << address3 << req(90, {3}) << 0 << noBox;
        QTest::newRow("Program, off: no-connection box") << "buttonSetKRVaddress" << qint64(0) << address3 << none << 0 << noConnection;

        // A connected Sensor Test writes nothing at the click, so the reply timer stays idle as
        // well.
        QTest::newRow("Sensor Test, connected: no request yet") << "buttonTestSensors" << qint64(2) << nothing << none << 0 << noBox;
        QTest::newRow("Sensor Test, off: beep") << "buttonTestSensors" << qint64(0) << nothing << none << 1 << noBox;
        QTest::newRow("Sensor Test, connecting: beep") << "buttonTestSensors" << qint64(1) << nothing << none << 1 << noBox;
        QTest::newRow("Sensor Test, disconnecting: beep") << "buttonTestSensors" << qint64(3) << nothing << none << 1 << noBox;

        // The connect button acts only in status 0 and status 2, with different requests. The two
        // in-between statuses get neither a request nor a beep.
        QTest::newRow("Turn ON, off: version request") << "buttonConnect" << qint64(0) << nothing << req(20) << 0 << noBox;
        QTest::newRow("Turn ON, connecting: nothing") << "buttonConnect" << qint64(1) << nothing << none << 0 << noBox;
        QTest::newRow("Turn OFF, connected: off command") << "buttonConnect" << qint64(2) << nothing << req(2) << 0 << noBox;
        QTest::newRow("Turn OFF, disconnecting: nothing") << "buttonConnect" << qint64(3) << nothing << none << 0 << noBox;

        // The direction button never writes and never beeps, whatever the status.
        QTest::newRow("Direction, connected: nothing sent") << "LR_Button" << qint64(2) << nothing << none << 0 << noBox;
        QTest::newRow("Direction, off: no beep") << "LR_Button" << qint64(0) << nothing << none << 0 << noBox;
    }
    void controlInState()
    {
        QFETCH(QString, control);
        QFETCH(qint64, status);
        QFETCH(Prepare, prepare);
        QFETCH(Messages, written);
        QFETCH(int, beeps);
        QFETCH(QStringList, boxes);

        PanelRig rig;
        // Status is set before prepare, so a prepare lambda sees, and could still override, the
        // row's status.
        rig.w->ConnectionStatus = status;
        prepare(rig.w);
        auto *button = rig.w->findChild<QAbstractButton *>(control);
        // Fails here if no button carries that objectName, rather than crashing on a null pointer.
        QVERIFY(button);
        button->click();

        // The expected list must match exactly, so an extra message fails the row as surely as a
        // missing one.
        QCOMPARE(rig.port->takeWritten(), written);
        QCOMPARE(rig.services.beeps, beeps);
        QCOMPARE(rig.services.boxes, boxes);
        // Whatever went out waits for its reply.
        QCOMPARE(rig.w->timerKRVresponse->isActive(), !written.isEmpty());
    }

    // The expected values keep Target in 1..MaxSensor. Decimals are cut, not rounded: 12.9 gives
    // 12. Input that cannot be read as a number in range gives 1, and a huge number gives the top.
    // Once committed, the text shows two digits, so 7 becomes "07".
    void targetField_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("7, leaving") << 48 << "7" << qint64(7) << "focus" << "07";
        QTest::newRow("7, Return") << 48 << "7" << qint64(7) << "return" << "07";
        QTest::newRow("7, Enter") << 48 << "7" << qint64(7) << "enter" << "07";
        QTest::newRow("99 clamps to 48") << 48 << "99" << qint64(48) << "focus" << "48";
        QTest::newRow("30 clamps to 24") << 24 << "30" << qint64(24) << "return" << "24";
        QTest::newRow("12.9 cuts to 12") << 48 << "12.9" << qint64(12) << "focus" << "12";
        QTest::newRow("0.5 gives 1") << 48 << "0.5" << qint64(1) << "focus" << "01";
        QTest::newRow("letters give 1") << 48 << "ab" << qint64(1) << "enter" << "01";
        QTest::newRow("nothing gives 1") << 48 << "" << qint64(1) << "focus" << "01";
        QTest::newRow("negative gives 1") << 48 << "-5" << qint64(1) << "focus" << "01";
        QTest::newRow("nan gives 1") << 48 << "nan" << qint64(1) << "focus" << "01";
        QTest::newRow("inf gives 1") << 48 << "inf" << qint64(1) << "return" << "01";
        QTest::newRow("huge gives the top") << 48 << "99999999999999999999999" << qint64(48) << "focus" << "48";
        QTest::newRow("number then letters") << 24 << "5x" << qint64(5) << "focus" << "05";
    }
    void targetField()
    {
        QFETCH(int, maxSensor);
        QFETCH(QString, typed);
        QFETCH(qint64, target);
        QFETCH(QString, how);
        QFETCH(QString, rewritten);
        PanelRig rig;
        windowKRV *w = rig.w;
        // Set before typing, because Target is recomputed at every change of the text and clamps
        // against MaxSensor.
        w->MaxSensor = maxSensor;

        type(w->txtTarget, typed);
        QCOMPARE(w->Target, target);          // at every change of the text
        QCOMPARE(w->txtTarget->text(), typed); // which itself stays as typed
        // Only the commit may rewrite the text. The expected value matches for all three ways of
        // committing.
        commit(w->txtTarget, how);
        QCOMPARE(w->txtTarget->text(), rewritten);
        QCOMPARE(w->Target, target);
        QVERIFY(rig.port->takeWritten().isEmpty()); // choosing a target sends nothing
    }

    // Tab and Left are not commit keys, so "7" must stay as typed and not become "07".
    void otherKeysDoNotRewrite()
    {
        PanelRig rig;
        type(rig.w->txtTarget, QStringLiteral("7"));
        QTest::keyClick(rig.w->txtTarget, Qt::Key_Tab);
        QTest::keyClick(rig.w->txtTarget, Qt::Key_Left);
        QCOMPARE(rig.w->txtTarget->text(), QStringLiteral("7"));
    }

    // One target: a click, which steps once. More: the arrow held down until
    // it stepped that many times; it steps on while held, and not after.
    void targetArrows_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<qint64>>("targets");
        using T = QList<qint64>;
        QTest::newRow("up") << 48 << qint64(10) << true << T{11};
        QTest::newRow("down") << 48 << qint64(10) << false << T{9};
        QTest::newRow("up from 48 wraps to 1") << 48 << qint64(48) << true << T{1};
        QTest::newRow("down from 1 wraps to 48") << 48 << qint64(1) << false << T{48};
        QTest::newRow("24: up from 24 wraps to 1") << 24 << qint64(24) << true << T{1};
        QTest::newRow("24: down from 1 wraps to 24") << 24 << qint64(1) << false << T{24};
        // A status reply may leave a target above a 24-position controller's top.
        QTest::newRow("24: up from 30 wraps to 1") << 24 << qint64(30) << true << T{1};
        QTest::newRow("48: up from 127 wraps to 1") << 48 << qint64(127) << true << T{1};
        // A start of 0 is below the range, and going down from it gives the top.
        QTest::newRow("down from 0 wraps to the top") << 48 << qint64(0) << false << T{48};
        // Held from 47, the arrow passes 48, wraps to 1, and keeps counting up.
        QTest::newRow("held up from 47: wraps and goes on") << 48 << qint64(47) << true << T{48, 1, 2, 3};
        QTest::newRow("24: held down from 2: wraps and goes on") << 24 << qint64(2) << false << T{1, 24, 23, 22};
    }
    void targetArrows()
    {
        QFETCH(int, maxSensor);
        QFETCH(qint64, start);
        QFETCH(bool, up);
        QFETCH(QList<qint64>, targets);
        PanelRig rig;
        windowKRV *w = rig.w;
        w->MaxSensor = maxSensor;
        w->Target = start;
        // The value is read inside the step signal, so each entry is Target right after that one
        // step.
        const Steps seen = stepsOf(w->udTarget, up, targets.size(), [w] { return w->Target; });
        compareSteps(seen, targets);
        // On failure seen.values may be empty, and last() would then have no element to read.
        if (QTest::currentTestFailed())
            return;
        // The field follows the arrows, zero-padded to two digits: a last value of 1 must show
        // "01".
        QCOMPARE(w->txtTarget->text(), QStringLiteral("%1").arg(seen.values.last(), 2, 10, QLatin1Char('0')));
        QVERIFY(rig.port->takeWritten().isEmpty());
    }

    void targetArrowsNeverLeaveTheRange()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        // Starting above MaxSensor checks that the first click brings Target into range and that
        // every later click keeps it there.
        w->MaxSensor = 24;
        w->Target = 30;
        for (int i = 0; i < 200; ++i) {
            w->udTarget->upArrow()->click();
            QVERIFY(w->Target >= 1 && w->Target <= 24);
        }
        w->ConnectionStatus = windowKRV::connConnected;
        w->buttonStart->click();
        // The quint8 cast cannot lose anything, because the loop has just checked that Target lies
        // within 1..24.
        QCOMPARE(rig.port->takeWritten(), req(5, {1, quint8(w->Target)}));
    }

    // The relay clamps to 0..48, and anything unreadable gives 0 instead of the target's 1.
    // Decimals are cut and the text is padded: 5 becomes "05".
    void relayField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("relay");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("5") << "5" << qint64(5) << "focus" << "05";
        QTest::newRow("5, Return") << "5" << qint64(5) << "return" << "05";
        QTest::newRow("0") << "0" << qint64(0) << "enter" << "00";
        QTest::newRow("negative gives 0") << "-3" << qint64(0) << "focus" << "00";
        QTest::newRow("60 gives 48") << "60" << qint64(48) << "focus" << "48";
        QTest::newRow("12.7 cuts to 12") << "12.7" << qint64(12) << "return" << "12";
        QTest::newRow("letters give 0") << "xy" << qint64(0) << "focus" << "00";
        QTest::newRow("inf gives 0") << "inf" << qint64(0) << "focus" << "00";
    }
    void relayField()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, relay);
        QFETCH(QString, how);
        QFETCH(QString, rewritten);
        PanelRig rig;
        windowKRV *w = rig.w;
        // Starting at 17 rather than the default means an expected 0 can only come from the typed
        // text.
        w->TrackRelay = 17;
        type(w->textTrackRelay, typed);
        QCOMPARE(w->TrackRelay, relay);
        QCOMPARE(w->textTrackRelay->text(), typed);
        commit(w->textTrackRelay, how);
        QCOMPARE(w->textTrackRelay->text(), rewritten);
        QCOMPARE(w->TrackRelay, relay);
        QVERIFY(rig.port->takeWritten().isEmpty());
    }

    // As the target's arrows, but the relay stops at its limits.
    void relayArrows_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<qint64>>("relays");
        using R = QList<qint64>;
        QTest::newRow("up") << qint64(5) << true << R{6};
        QTest::newRow("down") << qint64(5) << false << R{4};
        QTest::newRow("up at 48 stays") << qint64(48) << true << R{48};
        QTest::newRow("down at 0 stays") << qint64(0) << false << R{0};
        QTest::newRow("up from 0") << qint64(0) << true << R{1};
        QTest::newRow("held up from 46: stops at 48") << qint64(46) << true << R{47, 48, 48, 48};
        QTest::newRow("held down from 2: stops at 0") << qint64(2) << false << R{1, 0, 0, 0};
    }
    void relayArrows()
    {
        QFETCH(qint64, start);
        QFETCH(bool, up);
        QFETCH(QList<qint64>, relays);
        PanelRig rig;
        windowKRV *w = rig.w;
        w->TrackRelay = start;
        // With "junk" in the field, the check below can only pass if the arrows rewrite the text
        // from TrackRelay.
        w->textTrackRelay->setText(QStringLiteral("junk"));
        const Steps seen = stepsOf(w->updownTrackRelay, up, relays.size(), [w] { return w->TrackRelay; });
        compareSteps(seen, relays);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->textTrackRelay->text(), QStringLiteral("%1").arg(seen.values.last(), 2, 10, QLatin1Char('0')));
    }

    void typedRelayGoesWithSetRelay()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        w->ConnectionStatus = windowKRV::connConnected;
        type(w->textTrackRelay, QStringLiteral("5"));
        w->buttonTrackRelay->click();
        QCOMPARE(rig.port->takeWritten(), req(6, {1, 5}));
        // Stops the reply wait started by the first request, so the second click meets the same
        // window state as the first.
        rig.w->timerKRVresponse->stop();
        type(w->textTrackRelay, QStringLiteral("0"));
        w->buttonTrackRelay->click();
        QCOMPARE(rig.port->takeWritten(), req(6, {0}));
    }

    // Every row fits the rule position plus half of MaxSensor, brought back into 1..MaxSensor. On
    // 48 tracks, 1 gives 25. On 24 tracks, 13 gives 13 + 12 = 25, then 1.
    void oneEighty_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("target");
        QTest::newRow("48: 30 gives 6") << 48 << qint64(30) << qint64(6);
        QTest::newRow("48: 24 gives 48") << 48 << qint64(24) << qint64(48);
        QTest::newRow("48: 1 gives 25") << 48 << qint64(1) << qint64(25);
        QTest::newRow("24: 12 gives 24") << 24 << qint64(12) << qint64(24);
        QTest::newRow("24: 13 gives 1") << 24 << qint64(13) << qint64(1);
        // An unasked status message may report any position: the result still lands on a track.
        QTest::newRow("48: 100 folds to 28") << 48 << qint64(100) << qint64(28);
        QTest::newRow("24: 40 folds to 4") << 24 << qint64(40) << qint64(4);
    }
    void oneEighty()
    {
        QFETCH(int, maxSensor);
        QFETCH(qint64, position);
        QFETCH(qint64, target);
        PanelRig rig;
        windowKRV *w = rig.w;
        w->ConnectionStatus = windowKRV::connConnected;
        w->MaxSensor = maxSensor;
        w->Position = position;
        w->button180->click();
        QCOMPARE(w->Target, target);
        QCOMPARE(w->txtTarget->text(), QStringLiteral("%1").arg(target, 2, 10, QLatin1Char('0')));
        // The request carries the computed target with direction 1, and it matches what the field
        // shows.
        QCOMPARE(rig.port->takeWritten(), req(5, {1, quint8(target)}));
    }

    // A refusal for lack of connection still sets the new target and its text. A beep for an
    // unknown position leaves both as they were.
    void oneEightyRefusedKeepsItsTarget()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        w->Position = 30;
        w->button180->click();
        QCOMPARE(rig.services.boxes, QStringList{kNoConnection});
        QCOMPARE(w->Target, qint64(6));
        QCOMPARE(w->txtTarget->text(), QStringLiteral("06"));

        w->Position = 0;
        w->button180->click();
        // Exactly one beep: the no-connection box from the first click must not have beeped as
        // well.
        QCOMPARE(rig.services.beeps, 1);
        QCOMPARE(w->Target, qint64(6));
        QCOMPARE(w->txtTarget->text(), QStringLiteral("06"));
    }

    void emergencyStopCaption_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("engage");
        QTest::newRow("EN") << "EN" << "Release E-Stop" << "Emergency Stop !";
        QTest::newRow("NL") << "NL" << "Noodstop Opheffen" << "Noodstop !";
        QTest::newRow("DE") << "DE" << "Nothalt Aufheben" << "Not-Halt !";
    }
    void emergencyStopCaption()
    {
        QFETCH(QString, language);
        QFETCH(QString, release);
        QFETCH(QString, engage);
        PanelRig rig;
        windowKRV *w = rig.w;
        // Connects through the rig first, so the E-Stop click below counts as a connected one.
        QVERIFY(rig.connect());
        App().Language = language; // the application's language, not the window's copy
        w->buttonEStop->click();
        QCOMPARE(rig.port->takeWritten(), req(8, {1, 0}));
        QVERIFY(w->EStopActive);
        QCOMPARE(w->buttonEStop->text(), release);
        // The engage request is answered before the release click, as a controller would answer
        // it.
        rig.receive(8, {1, 0});
        w->buttonEStop->click();
        QCOMPARE(rig.port->takeWritten(), req(8, {3, 0}));
        QVERIFY(!w->EStopActive);
        QCOMPARE(w->buttonEStop->text(), engage);
    }

    // Refused while connecting: the flag, the caption and the single beep must all match what they
    // were before the click, or what the refusal adds.
    void emergencyStopRefusedChangesNothing()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        w->EStopActive = true;
        w->buttonEStop->setText(QStringLiteral("Release E-Stop"));
        w->ConnectionStatus = windowKRV::connConnecting;
        w->buttonEStop->click();
        QVERIFY(w->EStopActive);
        QCOMPARE(w->buttonEStop->text(), QStringLiteral("Release E-Stop"));
        QCOMPARE(rig.services.beeps, 1);
    }

    void directionButtonTogglesDirectionAndIcon()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        // An untouched window shows cw_arrow, matching its default Direction of 1.
        QVERIFY(sameImage(w->LR_Button->icon(), cw_arrow()));
        w->LR_Button->click();
        QCOMPARE(w->Direction, qint64(0));
        QVERIFY(sameImage(w->LR_Button->icon(), ccw_arrow()));
        w->LR_Button->click();
        QCOMPARE(w->Direction, qint64(1));
        QVERIFY(sameImage(w->LR_Button->icon(), cw_arrow()));
    }

    void polarityButtonIconFollowsPolarity()
    {
        PanelRig rig;
        windowKRV *w = rig.w;
        // The default polarity shows PoIS. A connected click flips BrugPolariteit to 1 and shows
        // PoIX.
        QVERIFY(sameImage(w->buttonPolarity->icon(), PoIS()));
        w->ConnectionStatus = windowKRV::connConnected;
        w->buttonPolarity->click();
        QCOMPARE(w->BrugPolariteit, qint64(1));
        QVERIFY(sameImage(w->buttonPolarity->icon(), PoIX()));

        // Refused while not connected: polarity and icon stay.
        w->ConnectionStatus = windowKRV::connOff;
        w->buttonPolarity->click();
        QCOMPARE(w->BrugPolariteit, qint64(1));
        QVERIFY(sameImage(w->buttonPolarity->icon(), PoIX()));
    }
};

// Runs PanelTest through the project's own test main. The moc include after it is needed because
// PanelTest declares Q_OBJECT inside this .cpp file.
ORVANEL_TEST_MAIN(PanelTest)
#include "tst_panel.moc"
