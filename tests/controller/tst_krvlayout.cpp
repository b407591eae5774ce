// The controller window as laid out, compared with an expected table typed
// in independently of the production table.
#include "testmain.h"

#include "ui/canvas.h"
#include "ui/updown.h"
#include "controller/windowkrv.h"
#include "tabstops.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <array>

namespace {

// The window's Tab stops by name; a jog button is named with its index.
QStringList tabStopNames(windowKRV &w)
{
    // Names come in the order tabChain returns the widgets, and duplicates are kept. Every jog
    // button has the objectName "buttonKRxRotate", so a plain name would not tell them apart.
    QStringList names;
    for (QWidget *at : tabChain(&w)) {
        QString name = at->objectName();
        // qobject_cast yields null for any other widget, so only jog buttons get a suffix. For
        // example, Index 7 turns "buttonKRxRotate" into "buttonKRxRotate7", the form the focus
        // tables expect.
        if (auto *jog = qobject_cast<buttonKRxRotateClass *>(at))
            name += QString::number(jog->Index);
        names << name;
    }
    return names;
}

// Gives the caption a user sees on buttons (push, tool and check buttons all derive from
// QAbstractButton), labels and line edits. Any other widget, such as a canvas, slider, up-down or
// panel, yields an empty QString, so table rows for those expect "".
QString textOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

} // namespace

// Every slot builds its own windowKRV on the stack, so no state passes from one test to the next.
// Data-driven slots take their rows from the matching _data slot.
class TestKrvLayout : public QObject
{
    Q_OBJECT

private slots:
    void windowFrame()
    {
        windowKRV w;
        // The comparison is exact, trailing space included.
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvanel: KRV "));
        // Size, minimum and maximum are all the same, which pins the window at 688 by 510.
        QCOMPARE(w.size(), QSize(688, 510));
        QCOMPARE(w.minimumSize(), QSize(688, 510));
        QCOMPARE(w.maximumSize(), QSize(688, 510));
        // A fixed-size window should offer no maximize button, but it keeps minimize and close.
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w.testAttribute(Qt::WA_DeleteOnClose));
    }

    // Places are window coordinates whatever panel and page hold the control.
    void control_data()
    {
        // The row lambda below defaults hidden to false, enabled to true and page to empty. An
        // empty page means the control's parent is the window itself.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("page");

        // The name serves as both the row tag and the objectName looked up. Captions are read as
        // UTF-8, names and pages as Latin-1.
        auto row = [](const char *name, int x, int y, int w, int h, const char *text, bool hidden = false,
                      bool enabled = true, const char *page = "") {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h) << QString::fromUtf8(text)
                                << hidden << enabled << QString::fromLatin1(page);
        };
        // Every control on the window itself.
        row("buttonStart", 11, 294, 88, 22, "Start");
        // Canvases, up-downs and panels show "" because textOf returns nothing for those types.
        row("canvasDS", 11, 44, 240, 240, "");
        row("txtTarget", 224, 294, 25, 22, "48");
        row("udTarget", 208, 294, 13, 23, "");
        row("LR_Button", 115, 294, 38, 38, "");
        row("button180", 11, 324, 88, 22, "180");
        row("buttonStop", 11, 354, 88, 22, "Stop");
        row("buttonConnect", 11, 11, 108, 22, "Turn ON");
        row("labelTarget", 166, 294, 38, 20, "Target");
        row("txtPosition", 224, 324, 25, 22, "--");
        row("labelPosition", 165, 324, 51, 20, "Position");
        row("buttonTestSensors", 11, 414, 94, 22, "Sensor Test");
        row("labelPolarity", 103, 354, 101, 20, "Bridge Polarity");
        row("buttonPolarity", 209, 354, 42, 26, "");
        row("textSystemVersion", 372, 44, 175, 22, "");
        row("labelSystemVersion", 271, 45, 89, 20, "System Version");
        row("buttonEStop", 11, 384, 240, 22, "Emergency Stop !");
        row("buttonTrackRelay", 111, 414, 90, 22, "Set Relay");
        row("updownTrackRelay", 208, 414, 13, 23, "");
        row("textTrackRelay", 224, 414, 25, 22, "00");
        row("canvasHOLK", 473, 10, 200, 25, "");
        // This panel is hidden on a fresh window, so none of its pages' controls are on screen.
        // The same holds for panelControlsKRx.
        row("panelControlsV6", 263, 188, 415, 183, "", true);
        row("labelSensorType", 559, 45, 47, 20, "Sensor");
        row("textSensorType", 627, 44, 45, 22, "");
        row("textKRxAngle", 111, 445, 71, 22, "", true);
        row("labelKRxAngle", 13, 446, 88, 20, "KRx Angle", true);
        row("buttonKRxSetup", 111, 474, 140, 22, "KRx Setup", true);
        row("panelControlsKRx", 263, 161, 415, 28, "", true);
        row("panelKRxSetup", 263, 370, 415, 132, "");
        row("panelcontrolsGeneric", 263, 69, 415, 93, "");
        row("textKRxLVL", 208, 446, 43, 22, "", true);
        row("labelKRxLVL", 186, 446, 12, 20, "B", true);
        row("buttonSetKRVaddress", 372, 11, 83, 22, "Program", true);
        row("labelKRVaddress", 271, 11, 47, 20, "KRV");
        // Shown but disabled. The palette test relies on this to check the disabled colour group.
        row("textKRVaddress", 330, 11, 20, 22, "0", false, false);
        row("updownKRVaddress", 352, 11, 13, 23, "");
        row("labelState", 153, 11, 98, 20, "System Off");
        // A sample of every page; the open event has written the value fields.
        row("buttonResetValues", 552, 78, 119, 22, "Factory Reset", false, true, "pageGenericSettings");
        row("sliderMinSpeed", 463, 111, 150, 24, "", false, true, "pageGenericSettings");
        // These strings match the slider values in sliders_data: 100 pairs with "100%", 6 with
        // "0.6s" and 0 with "0.0s".
        row("textMaxSpeed", 626, 137, 45, 22, "100%", false, true, "pageGenericSettings");
        row("labelKRxInstruction", 271, 77, 395, 72, "", false, true, "pageSetupInstruction");
        row("labelSlowdownPositions", 270, 163, 180, 20, "Positions for Slowdown", false, true, "pageSlowdownPositions");
        row("sliderSLowdownAngle", 463, 163, 150, 24, "", false, true, "pageSlowdownAngle");
        row("textAccDelay", 626, 190, 45, 22, "0.6s", false, true, "pageMotorBasic");
        row("labelKickstartSpeed", 270, 242, 180, 20, "Kickstart Speed", false, true, "pageMotorBasic");
        row("sliderPWMFrequency", 463, 291, 150, 24, "", false, true, "pageMotorBasic");
        row("buttonCalibrate", 270, 190, 135, 22, "Calibrate", false, true, "pageMotorV6");
        row("check6Manual", 463, 191, 100, 20, "Manual", false, true, "pageMotorV6");
        // hidden here means the control itself was hidden. It is not about whether its page is
        // current.
        row("labelNotCalibrated", 552, 191, 118, 20, "NOT calibrated!", true, true, "pageMotorV6");
        row("label6MotorFactor", 270, 242, 180, 20, "MotorFactor", false, true, "pageMotorV6");
        row("label6PIDKp", 271, 268, 180, 20, "PID Kp", false, true, "pageMotorV6");
        row("slider6PIDKi", 462, 294, 150, 24, "", true, true, "pageMotorV6");
        row("labelRelayHold", 270, 320, 182, 20, "Bridge Relay Hold Current", true, true, "pageMotorV6");
        row("labelAutoPolarity", 271, 345, 180, 20, "Automatic Polarity", true, true, "pageMotorV6");
        row("sliderAutoPolarity", 464, 345, 150, 24, "", true, true, "pageMotorV6");
        row("textAutoPolarity", 627, 345, 44, 22, "--", true, true, "pageMotorV6");
        // The jog page's reverse and record buttons start disabled while their neighbour "Update
        // KRV" is enabled.
        row("buttonKRxReverse", 531, 231, 140, 22, "Other Side", false, false, "pageSetupJog");
        row("buttonKRxSaveTrack", 270, 231, 140, 22, "Record Position", false, false, "pageSetupJog");
        row("buttonKRxUpdate", 532, 329, 133, 20, "Update KRV", false, true, "pageSetupJog");
        row("labelKRxChange", 270, 297, 100, 20, "Change:", false, true, "pageSetupJog");
        row("updownKRxAfrit", 340, 265, 13, 23, "", false, true, "pageSetupJog");
        row("textKRxAfritB", 507, 265, 70, 22, "", false, true, "pageSetupJog");
        row("sliderShutdownDelay", 463, 475, 150, 24, "", false, true, "pageDelays");
        row("labelEStopSensorDelay", 270, 426, 180, 20, "E-Stop Sensor Delay", false, true, "pageDelays");
        row("textStartDelay", 626, 376, 45, 22, "0.0s", false, true, "pageDelays");
        row("buttonKRxCancelSetup", 270, 475, 140, 22, "Exit Setup", false, false, "pageSetupButtons");
        row("ButtonKRxReadAll", 531, 424, 140, 22, "Read Positions", false, true, "pageSetupButtons");
        row("buttonKRxErase", 531, 475, 140, 22, "Erase KRx", false, true, "pageSetupButtons");
    }

    void control()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        QFETCH(bool, enabled);
        QFETCH(QString, page);

        windowKRV w;
        // The search is recursive through all panels and pages. A count of exactly 1 makes every
        // tabled name unique in the whole window, which is why the jog buttons that share one name
        // are checked in their own slot.
        const auto found = w.findChildren<QWidget *>(name);
        QCOMPARE(found.size(), 1);
        QWidget *c = found.first();
        // mapTo gives the top-left corner in window coordinates, however deep the control is
        // nested. Combined with the widget's own size, this gives the rectangle the table lists.
        QCOMPARE(QRect(c->mapTo(&w, QPoint(0, 0)), c->size()), rect);
        QCOMPARE(textOf(c), text);
        // isHidden reports only the widget's own hidden flag. A control on a page that is not
        // current therefore still reads false unless it was hidden itself.
        QCOMPARE(c->isHidden(), hidden);
        QCOMPARE(c->isEnabled(), enabled);
        // The page must be the direct parent. A control placed inside an extra container on the
        // page would fail even if its position matched.
        if (page.isEmpty())
            QCOMPARE(c->parentWidget(), static_cast<QWidget *>(&w));
        else
            QCOMPARE(c->parentWidget()->objectName(), page);
    }

    void jogButtons()
    {
        windowKRV w;
        // Six buttons share this one objectName.
        const auto members = w.findChildren<buttonKRxRotateClass *>(QStringLiteral("buttonKRxRotate"));
        QCOMPARE(members.size(), 6);
        struct Jog { int index; int left; int width; const char *caption; };
        // Each button starts where the previous one ends: 343+42=385, 385+34=419 and 419+34=453.
        // Then a gap runs up to 488, and 488+34=522 and 522+34=556. Indices 1 to 3 lie left of the
        // gap and 5 to 7 right of it.
        const Jog expected[] = {{3, 343, 42, "<<<"}, {2, 385, 34, "<<"}, {1, 419, 34, "<"},
                                {5, 488, 34, ">"},   {6, 522, 34, ">>"}, {7, 556, 43, ">>>"}};
        for (const Jog &j : expected) {
            // The member array is indexed by each button's Index. Reaching index 7 needs at least
            // eight slots, and slots 0 and 4 must stay null.
            buttonKRxRotateClass *b = w.buttonKRxRotate[j.index];
            QVERIFY(b);
            QCOMPARE(b->Index, j.index);
            // All six share the row at y 197 with height 22, and only left and width differ.
            QCOMPARE(QRect(b->mapTo(&w, QPoint(0, 0)), b->size()), QRect(j.left, 197, j.width, 22));
            QCOMPARE(b->text(), QString::fromLatin1(j.caption));
            QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("pageSetupJog"));
        }
        QVERIFY(!w.buttonKRxRotate[0]);
        QVERIFY(!w.buttonKRxRotate[4]);
    }

    void panels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("pages");
        // Pages are listed in their stack order. The first page of each panel is the one shown on
        // a fresh window.
        QTest::newRow("generic") << "panelcontrolsGeneric" << QStringList{"pageGenericSettings", "pageSetupInstruction"};
        QTest::newRow("krx") << "panelControlsKRx"
                             << QStringList{"pageSlowdownPositions", "pageSlowdownAngle", "pageSlowdownNone"};
        QTest::newRow("v6") << "panelControlsV6" << QStringList{"pageMotorBasic", "pageMotorV6", "pageSetupJog"};
        QTest::newRow("setup") << "panelKRxSetup" << QStringList{"pageDelays", "pageSetupButtons"};
    }

    void panels()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, pages);
        windowKRV w;
        auto *panel = w.findChild<QStackedWidget *>(name);
        QVERIFY(panel);
        // There is no frame, and the panel takes no focus itself, so Tab goes straight to the
        // controls on its pages.
        QCOMPARE(panel->frameShape(), QFrame::NoFrame);
        QCOMPARE(panel->focusPolicy(), Qt::NoFocus);
        QCOMPARE(panel->count(), pages.size());
        // The comparison runs by position, so reordering pages in the window fails here even if
        // the same pages exist.
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(panel->widget(i)->objectName(), pages.at(i));
        // Index 0 is current. In the tab walk this means pageDelays and pageGenericSettings are
        // the shown pages. pageMotorBasic and pageSlowdownPositions sit in hidden panels.
        QCOMPARE(panel->currentIndex(), 0);
    }

    void sliders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<bool>("hidden");
        // hidden defaults to false. Only the V6 motor sliders are hidden from the start.
        auto row = [](const char *n, int lo, int hi, int v, int step, bool hidden = false) {
            QTest::newRow(n) << QString::fromLatin1(n) << lo << hi << v << step << hidden;
        };
        row("sliderMinSpeed", 0, 100, 50, 10);
        row("sliderMaxSpeed", 0, 100, 100, 10);
        row("sliderSlowdownPositions", 1, 4, 4, 1);
        row("sliderSLowdownAngle", 5, 90, 30, 10);
        row("sliderAccDelay", 0, 6, 6, 1);
        row("sliderEndspeedCorrection", 0, 40, 20, 5);
        row("sliderKickstartSpeed", 0, 100, 100, 10);
        row("sliderKickstartDuration", 0, 20, 6, 5);
        row("sliderPWMFrequency", 0, 20, 20, 1);
        // Each V6-only slider is hidden. That is separate from whether its page is current.
        row("slider6AccDelay", 0, 127, 30, 10, true);
        row("slider6MotorFactor", 32, 255, 128, 10, true);
        row("slider6PIDKp", 1, 63, 16, 20, true);
        row("slider6PIDKi", 1, 7, 3, 20, true);
        row("sliderRelayHold", 0, 8, 0, 1, true);
        row("sliderAutoPolarity", 0, 48, 0, 6, true);
        row("sliderStartDelay", 0, 127, 0, 10);
        row("sliderBellDelay", 0, 127, 0, 10);
        row("sliderEStopSensorDelay", 0, 127, 50, 10);
        row("sliderEndpointDelay", 0, 127, 40, 10);
        row("sliderShutdownDelay", 0, 127, 40, 10);
    }

    void sliders()
    {
        QFETCH(QString, name);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, pageStep);
        QFETCH(bool, hidden);
        windowKRV w;
        auto *s = w.findChild<QSlider *>(name);
        QVERIFY(s);
        QCOMPARE(s->minimum(), minimum);
        QCOMPARE(s->maximum(), maximum);
        QCOMPARE(s->value(), value);
        QCOMPARE(s->pageStep(), pageStep);
        // The single step is 1 for every slider, so it needs no column.
        QCOMPARE(s->singleStep(), 1);
        QCOMPARE(s->isHidden(), hidden);
    }

    void timersStartOff_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("period");
        // The periods are QTimer intervals in milliseconds.
        QTest::newRow("watchdog") << "timerKRVresponse" << 450;
        QTest::newRow("sensor poll") << "timerTestSensors" << 250;
        QTest::newRow("motor icon") << "timerIcon" << 50;
    }

    void timersStartOff()
    {
        QFETCH(QString, name);
        QFETCH(int, period);
        windowKRV w;
        auto *t = w.findChild<QTimer *>(name);
        QVERIFY(t);
        QCOMPARE(t->interval(), period);
        // Construction sets each interval but starts no timer.
        QVERIFY(!t->isActive());
    }

    // Members and objectNames agree, so tests and later work find controls by name.
    void membersCarryTheirNames()
    {
        windowKRV w;
        // The lookup goes through the public member, not findChild, so a member whose objectName
        // was never set shows up here.
        QCOMPARE(w.buttonConnect->objectName(), QStringLiteral("buttonConnect"));
        QCOMPARE(w.panelcontrolsGeneric->objectName(), QStringLiteral("panelcontrolsGeneric"));
        QCOMPARE(w.sliderSLowdownAngle->objectName(), QStringLiteral("sliderSLowdownAngle"));
        QCOMPARE(w.ButtonKRxReadAll->objectName(), QStringLiteral("ButtonKRxReadAll"));
        QCOMPARE(w.timerKRVresponse->objectName(), QStringLiteral("timerKRVresponse"));
        QCOMPARE(w.canvasHOLK->objectName(), QStringLiteral("canvasHOLK"));
        QCOMPARE(w.updownKRxAfrit->objectName(), QStringLiteral("updownKRxAfrit"));
        // textRelayHold is reached through its member and must sit on the V6 page.
        QCOMPARE(w.textRelayHold->parentWidget()->objectName(), QStringLiteral("pageMotorV6"));
    }

    void focusSkipsCanvasesArrowsAndPanels()
    {
        windowKRV w;
        // The casts make the braced list one type, QWidget*, since the members have different
        // classes.
        for (QWidget *c : {static_cast<QWidget *>(w.canvasDS), static_cast<QWidget *>(w.canvasHOLK),
                           static_cast<QWidget *>(w.udTarget), static_cast<QWidget *>(w.updownKRVaddress),
                           static_cast<QWidget *>(w.panelControlsV6)})
            QCOMPARE(c->focusPolicy(), Qt::NoFocus);
        // Only the Tab bit is checked, so a policy such as StrongFocus also passes.
        QVERIFY(w.LR_Button->focusPolicy() & Qt::TabFocus);
        // buttonStart must not be an auto-default button.
        QVERIFY(!w.buttonStart->autoDefault());
    }

    // Tab order follows the order of creation, on the window and within each page.
    void focusOrder_data()
    {
        QTest::addColumn<QStringList>("sequence");
        // Each list must appear in this order in the Tab chain, but other stops may fall in
        // between.
        QTest::newRow("window") << QStringList{"buttonStart", "txtTarget", "LR_Button", "button180", "buttonStop",
                                               "buttonConnect", "txtPosition", "buttonTestSensors", "buttonPolarity",
                                               "textSystemVersion", "buttonEStop", "buttonTrackRelay",
                                               "textTrackRelay", "textSensorType", "buttonKRxSetup",
                                               "buttonSetKRVaddress", "textKRVaddress"};
        QTest::newRow("pageDelays") << QStringList{"sliderShutdownDelay", "sliderEndpointDelay",
                                                   "sliderEStopSensorDelay", "sliderBellDelay", "sliderStartDelay",
                                                   "textShutdownDelay", "textStartDelay"};
        QTest::newRow("pageGenericSettings") << QStringList{"buttonResetValues", "buttonWriteValues", "sliderMaxSpeed",
                                                            "sliderMinSpeed", "textMaxSpeed", "textMinSpeed",
                                                            "buttonReadValues"};
        // The jog buttons come 7, 6, 5 and then 1, 2, 3, by the suffix tabStopNames adds.
        QTest::newRow("pageSetupJog") << QStringList{"buttonKRxRotate7", "buttonKRxRotate6", "buttonKRxRotate5",
                                                     "buttonKRxRotate1", "buttonKRxRotate2", "buttonKRxRotate3",
                                                     "buttonKRxReverse", "buttonKRxDeleteLast", "buttonKRxSaveTrack"};
        // Each name belongs to a different page. The pages come V6 motor pages, then the slowdown
        // panel, then setup, then generic, which fixes the order of the panels in the chain.
        QTest::newRow("pages in panel order") << QStringList{"textAccDelay", "text6AccDelay", "buttonCalibrate",
                                                             "check6Manual", "buttonKRxUpdate", "sliderSlowdownPositions",
                                                             "sliderShutdownDelay", "buttonKRxErase", "buttonResetValues"};
    }

    void focusOrder()
    {
        QFETCH(QStringList, sequence);
        windowKRV w;
        const QStringList chain = tabStopNames(w);
        // Starting at -1 lets the first name sit at index 0. A name missing from the chain gives
        // -1 and fails, with the name as the message.
        int last = -1;
        for (const QString &name : sequence) {
            // indexOf finds the first match. That is enough because tabled names are unique, as
            // the control test already checks.
            const int index = chain.indexOf(name);
            // The test requires strictly increasing positions, so a name listed twice also fails.
            QVERIFY2(index > last, qPrintable(name));
            last = index;
        }
    }

    // Every read-only field is a Tab stop right between the controls before
    // and after it in the table, on whichever page it lies.
    void readOnlyFieldsSitBetweenTheirTabNeighbours_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("after");
        // Each triple is the expected stop before the field, the read-only field, and the expected
        // stop after it.
        const QList<std::array<const char *, 3>> rows{
            {"buttonConnect", "txtPosition", "buttonTestSensors"},
            {"buttonPolarity", "textSystemVersion", "buttonEStop"},
            {"textTrackRelay", "textAccDelay", "sliderAccDelay"},
            {"sliderAccDelay", "textEndspeedCorrection", "sliderEndspeedCorrection"},
            {"sliderEndspeedCorrection", "textKickstartSpeed", "sliderKickstartSpeed"},
            {"sliderKickstartSpeed", "textKickstartDuration", "sliderKickstartDuration"},
            {"sliderKickstartDuration", "textPWMFrequency", "sliderPWMFrequency"},
            {"sliderPWMFrequency", "text6AccDelay", "slider6AccDelay"},
            {"slider6AccDelay", "text6MotorFactor", "text6PIDKp"},
            {"text6MotorFactor", "text6PIDKp", "text6PIDKi"},
            {"text6PIDKp", "text6PIDKi", "buttonCalibrate"},
            {"sliderAutoPolarity", "textAutoPolarity", "textRelayHold"},
            {"textAutoPolarity", "textRelayHold", "buttonKRxRotate7"},
            {"buttonKRxGreen", "textKRxAfritA", "textKRxAfritB"},
            {"textKRxAfritA", "textKRxAfritB", "textSensorType"},
            {"textKRxAfritB", "textSensorType", "textKRxAngle"},
            {"textSensorType", "textKRxAngle", "buttonKRxSetup"},
            {"sliderSlowdownPositions", "textSlowdownPositions", "sliderSLowdownAngle"},
            {"sliderSLowdownAngle", "textSlowdownAngle", "sliderShutdownDelay"},
            {"sliderStartDelay", "textShutdownDelay", "textEndpointDelay"},
            {"textShutdownDelay", "textEndpointDelay", "textEStopSensorDelay"},
            {"textEndpointDelay", "textEStopSensorDelay", "textBellDelay"},
            {"textEStopSensorDelay", "textBellDelay", "textStartDelay"},
            {"textBellDelay", "textStartDelay", "buttonKRxCancelSetup"},
            {"sliderMinSpeed", "textMaxSpeed", "textMinSpeed"},
            {"textMaxSpeed", "textMinSpeed", "buttonReadValues"},
            {"buttonReadValues", "textKRxLVL", "buttonSetKRVaddress"},
        };
        // The field name is the row tag, and the char pointers are streamed into the QString
        // columns.
        for (const auto &[before, field, after] : rows)
            QTest::newRow(field) << before << field << after;
    }
    void readOnlyFieldsSitBetweenTheirTabNeighbours()
    {
        QFETCH(QString, before);
        QFETCH(QString, field);
        QFETCH(QString, after);
        windowKRV w;
        auto *edit = w.findChild<QLineEdit *>(field);
        // The field must exist as a QLineEdit and be read-only before its place in the chain
        // matters.
        QVERIFY(edit && edit->isReadOnly());
        const QStringList chain = tabStopNames(w);
        const qsizetype at = chain.indexOf(field);
        // at must be neither -1 (absent) nor 0 nor the last index, so that both neighbours exist.
        QVERIFY2(at > 0 && at + 1 < chain.size(), "not a Tab stop");
        // Unlike focusOrder, these neighbours must be exactly adjacent, with no stop between them.
        QCOMPARE(chain[at - 1], before);
        QCOMPARE(chain[at + 1], after);
    }

    // The keys a user presses: the shown read-only fields are Tab stops, the
    // disabled address field is not.
    void tabKeyWalksTheShownControls()
    {
        windowKRV w;
        // The walk starts only after activated reports success.
        QVERIFY(activated(&w));
        // The real key walk is shorter than the chain. It drops the disabled textKRVaddress, the
        // hidden buttonKRxSetup, buttonSetKRVaddress and textKRxLVL, everything in the hidden V6
        // and slowdown panels, and the pages that are not current. What remains are pageDelays and
        // then pageGenericSettings.
        QCOMPARE(tabWalk(w.buttonStart),
                 (QStringList{"buttonStart", "txtTarget", "LR_Button", "button180", "buttonStop", "buttonConnect",
                              "txtPosition", "buttonTestSensors", "buttonPolarity", "textSystemVersion", "buttonEStop",
                              "buttonTrackRelay", "textTrackRelay", "textSensorType", "sliderShutdownDelay",
                              "sliderEndpointDelay", "sliderEStopSensorDelay", "sliderBellDelay", "sliderStartDelay",
                              "textShutdownDelay", "textEndpointDelay", "textEStopSensorDelay", "textBellDelay",
                              "textStartDelay", "buttonResetValues", "buttonWriteValues", "sliderMaxSpeed",
                              "sliderMinSpeed", "textMaxSpeed", "textMinSpeed", "buttonReadValues"}));
    }

    void pictures()
    {
        windowKRV w;
        // The picture buttons carry icons. LR_Button shows only its icon, matching its empty
        // caption in the control table.
        QVERIFY(!w.LR_Button->icon().isNull());
        QVERIFY(!w.buttonPolarity->icon().isNull());
        QVERIFY(!w.canvasHOLK->backdrop().isNull());
        QVERIFY(w.LR_Button->text().isEmpty());
    }

    // A dark desktop scheme must not turn the fields dark under black labels.
    void fieldsWhiteAndLabelsBlackUnderADarkScheme()
    {
        // The application palette is saved so that the dark scheme below does not leak into later
        // tests.
        const QPalette saved = QApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        // The guard restores the palette on every exit. That includes a failed QVERIFY, which
        // returns from the slot early.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(saved); });
        {
            windowKRV w;
            const auto fields = w.findChildren<QLineEdit *>();
            QVERIFY(!fields.isEmpty());
            // This covers every line edit, read-only or hidden pages included, in the Active
            // colour group.
            for (QLineEdit *field : fields) {
                QVERIFY2(field->palette().color(QPalette::Active, QPalette::Base) == QColor(Qt::white),
                         qPrintable(field->objectName()));
                QVERIFY2(field->palette().color(QPalette::Active, QPalette::Text) == QColor(Qt::black),
                         qPrintable(field->objectName()));
            }
            QCOMPARE(w.labelState->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
            // A disabled field keeps the scheme's look, so it does not seem editable.
            QCOMPARE(w.textKRVaddress->palette().color(QPalette::Disabled, QPalette::Base),
                     dark.color(QPalette::Disabled, QPalette::Base));
        }
    }

    void textFieldSettings()
    {
        windowKRV w;
        QVERIFY(!w.txtTarget->isReadOnly());
        // The mask keeps only the horizontal bits, so any vertical alignment is ignored.
        QCOMPARE(w.txtTarget->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(w.txtPosition->isReadOnly());
        QVERIFY(w.textSensorType->isReadOnly());
        QCOMPARE(w.textSensorType->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(!w.textKRVaddress->isReadOnly());
        QVERIFY(w.textMinSpeed->isReadOnly());
        QCOMPARE(w.labelState->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // QFont::pixelSize returns -1 for a font sized in points, so this check also requires the
        // size to be set in pixels, between 7 and 12.
        QVERIFY(w.labelSystemVersion->font().pixelSize() <= 12);
        QVERIFY(w.labelSystemVersion->font().pixelSize() > 6);
        // The caption must fit within the label's width, first in the default language.
        QVERIFY(w.labelSystemVersion->fontMetrics().horizontalAdvance(w.labelSystemVersion->text())
                <= w.labelSystemVersion->width());
        // After the switch the caption changes, and it must still fit the same fixed width.
        w.SetLanguage(QStringLiteral("NL"));
        QVERIFY(w.labelSystemVersion->fontMetrics().horizontalAdvance(w.labelSystemVersion->text())
                <= w.labelSystemVersion->width());
        // The warning label's text colour is set to pure red in its palette.
        QCOMPARE(w.labelNotCalibrated->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the moc output included below supplies its
// meta-object code.
ORVANEL_TEST_MAIN(TestKrvLayout)
#include "tst_krvlayout.moc"
