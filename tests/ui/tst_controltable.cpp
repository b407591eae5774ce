// The control-table builder with containers and focus places, as the KRN
// window uses them, and the focus around read-only fields; the two other
// windows' layouts are checked by their own layout tests.
#include "ui/controltable.h"
#include "tabstops.h"
#include "testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

struct Board : QWidget
{
    QLineEdit *textA = nullptr;
    QLineEdit *textB = nullptr;
    QGroupBox *group = nullptr;
    QRadioButton *radioOne = nullptr;
    QRadioButton *radioTwo = nullptr;
    QTabWidget *tabs = nullptr;
    QWidget *embedded = nullptr;
    QCheckBox *checkLast = nullptr;
    QTimer *timerReply = nullptr;
};

using ControlTable::Kind;
using enum ControlTable::Flag;
#define MEMBER(m) CONTROL_MEMBER(Board, m)

// Focus places out of creation order, counted within each container.
const ControlTable::Row kRows[] = {
    {Kind::TextField, MEMBER(textA), 10, 10, 40, 22, "1", Centre, -1, 0, 0, 0, 0, 5},
    {Kind::GroupBox, MEMBER(group), 10, 40, 200, 40, "", 0, -1, 0, 0, 0, 0, 2},
    {Kind::RadioButton, MEMBER(radioTwo), 120, 50, 60, 20, "Two", NotExclusive, 0, 0, 0, 0, 0, 1},
    {Kind::RadioButton, MEMBER(radioOne), 30, 50, 60, 20, "One", NotExclusive | Checked, 0, 0, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textB), 60, 10, 40, 22, "2", Right, -1, 0, 0, 0, 0, 3},
    {Kind::Timer, MEMBER(timerReply), 0, 0, 0, 0, nullptr, SingleShot | Precise, -1, 450, 0, 0, 0, 0},
    {Kind::TabPanel, MEMBER(tabs), 220, 10, 200, 150, "pageOne=First|pageTwo=Second", 0, -1, 0, 0, 0, 0, 6},
    {Kind::Custom, MEMBER(embedded), 230, 60, 100, 50, nullptr, 0, 1, 0, 0, 0, 0, 0},
    {Kind::CheckBox, MEMBER(checkLast), 10, 100, 80, 20, "Last", Hidden, -1, 0, 0, 0, 0, 1},
};

#undef MEMBER

// A button in a box, then two read-only fields and two fields Tab passes by
// before the one that takes input.
struct Form : QWidget
{
    QGroupBox *boxGo = nullptr;
    QPushButton *buttonGo = nullptr;
    QLineEdit *textShown = nullptr;
    QLineEdit *textAlso = nullptr;
    QLineEdit *textHidden = nullptr;
    QLineEdit *textOff = nullptr;
    QLineEdit *textInput = nullptr;
};

#define MEMBER(m) CONTROL_MEMBER(Form, m)

const ControlTable::Row kFormRows[] = {
    {Kind::GroupBox, MEMBER(boxGo), 10, 10, 120, 40, "", 0, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonGo), 20, 20, 80, 22, "Go", 0, 0, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textShown), 10, 60, 40, 22, "1", ReadOnly, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textAlso), 60, 60, 40, 22, "2", ReadOnly, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textHidden), 110, 60, 40, 22, "3", Hidden, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textOff), 160, 60, 40, 22, "4", Disabled, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textInput), 210, 60, 40, 22, "5", 0, -1, 0, 0, 0, 0},
};

#undef MEMBER

QWidget *makeEmbedded(const ControlTable::Row &, QWidget *parent)
{
    auto *box = new QWidget(parent);
    (new QLineEdit(box))->setObjectName(QStringLiteral("inner"));
    return box;
}

} // namespace

class ControlTableTest : public QObject
{
    Q_OBJECT
private slots:
    void containersHoldTheirControls()
    {
        Board board;
        ControlTable::build(&board, &board, kRows, {makeEmbedded, {}});
        QCOMPARE(board.radioOne->parentWidget(), board.group);
        QCOMPARE(board.radioOne->geometry(), QRect(20, 10, 60, 20)); // relative to the box
        QVERIFY(board.radioOne->isChecked());
        // The program may clear both radios of a group.
        board.radioOne->setChecked(false);
        QVERIFY(!board.radioOne->isChecked() && !board.radioTwo->isChecked());

        QCOMPARE(board.tabs->count(), 2);
        QCOMPARE(board.tabs->widget(1)->objectName(), QStringLiteral("pageTwo"));
        QCOMPARE(board.tabs->tabText(1), QStringLiteral("Second"));
        QCOMPARE(board.tabs->currentIndex(), 0);
        QCOMPARE(board.embedded->parentWidget(), board.tabs->widget(1));
        QVERIFY(board.checkLast->isHidden());
        QCOMPARE(board.timerReply->interval(), 450);
        QVERIFY(board.timerReply->isSingleShot());
        QCOMPARE(board.timerReply->timerType(), Qt::PreciseTimer);
        QVERIFY(!board.timerReply->isActive());
    }

    // A control on a tab page keeps its window place once the panel is laid out.
    void tabPageControlsKeepTheirWindowPlace()
    {
        Board board;
        board.resize(450, 200);
        ControlTable::build(&board, &board, kRows, {makeEmbedded, {}});
        board.tabs->setCurrentIndex(1);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.embedded->mapTo(&board, QPoint(0, 0)), QPoint(230, 60));
        QCOMPARE(board.embedded->size(), QSize(100, 50));
    }

    void focusFollowsThePlacesWithinEachContainer()
    {
        Board board;
        ControlTable::build(&board, &board, kRows, {makeEmbedded, {}});
        const QStringList chain = objectNames(tabChain(&board));
        const QStringList expected{QStringLiteral("radioOne"), QStringLiteral("radioTwo"), QStringLiteral("textB"),
                                   QStringLiteral("textA"), QStringLiteral("tabs")};
        QStringList seen;
        for (const QString &name : chain)
            if (expected.contains(name) && !seen.contains(name))
                seen << name;
        QCOMPARE(seen, expected);
        // The embedded container's own controls follow it.
        QVERIFY(chain.indexOf(QStringLiteral("inner")) > chain.indexOf(QStringLiteral("tabs")));
    }

    // Tab stops at read-only fields: they are there to be read and copied.
    void tabStopsAtReadOnlyFields()
    {
        Form form;
        ControlTable::build(&form, &form, kFormRows);
        QVERIFY(activated(&form));
        QCOMPARE(tabWalk(form.buttonGo), (QStringList{"buttonGo", "textShown", "textAlso", "textInput"}));
    }
};

ORVANEL_TEST_MAIN(ControlTableTest)
#include "tst_controltable.moc"
