// The committing field by itself: which events commit, that the click and
// the key still reach the field, and that a released window hears nothing.
#include "ui/committingfield.h"
#include "testmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

using Trigger = CommittingField::Trigger;
using Triggers = CommittingField::Triggers;

// A shown, active window with the watched field and a second field to move
// the focus to.
struct Board
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    bool show()
    {
        other->move(0, 40);
        window.resize(200, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

void act(QLineEdit *field, QLineEdit *other, const QString &event)
{
    if (event == QLatin1String("focus out")) {
        field->setFocus();
        other->setFocus();
    } else if (event == QLatin1String("click")) {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
    } else if (event == QLatin1String("Return")) {
        QTest::keyClick(field, Qt::Key_Return);
    } else if (event == QLatin1String("Enter")) {
        QTest::keyClick(field, Qt::Key_Enter);
    } else if (event == QLatin1String("typing")) {
        QTest::keyClicks(field, QStringLiteral("12"));
    }
}

} // namespace

class CommittingFieldTest : public QObject
{
    Q_OBJECT
private slots:
    void commitsOnItsTriggersOnly_data()
    {
        QTest::addColumn<int>("triggers");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("commits");
        const int focusClick = Trigger::FocusOut | Trigger::Click;
        const int focusKey = Trigger::FocusOut | Trigger::ReturnKey;
        QTest::newRow("focus out") << int(Trigger::FocusOut) << "focus out" << 1;
        QTest::newRow("focus out, not asked for") << int(Trigger::Click | Trigger::ReturnKey) << "focus out" << 0;
        QTest::newRow("click") << focusClick << "click" << 1;
        QTest::newRow("click, not asked for") << focusKey << "click" << 0;
        QTest::newRow("Return") << focusKey << "Return" << 1;
        QTest::newRow("Enter") << focusKey << "Enter" << 1;
        QTest::newRow("Return, not asked for") << focusClick << "Return" << 0;
        QTest::newRow("typing") << (focusClick | focusKey) << "typing" << 0;
    }
    void commitsOnItsTriggersOnly()
    {
        QFETCH(int, triggers);
        QFETCH(QString, event);
        QFETCH(int, commits);
        Board board;
        QVERIFY(board.show());
        board.other->setFocus();
        QSignalSpy spy(CommittingField::watch(board.field, Triggers(triggers)), &CommittingField::commit);
        act(board.field, board.other, event);
        QCOMPARE(spy.count(), commits);
    }

    // The field commits before it sees the click, so the click places the
    // cursor in the text the commit wrote.
    void clickCommitsFirstAndGoesOnToTheField()
    {
        Board board;
        QVERIFY(board.show());
        board.other->setFocus();
        connect(CommittingField::watch(board.field, Trigger::Click), &CommittingField::commit, board.field,
                [&] { board.field->setText(QStringLiteral("123456789")); });
        QTest::mouseClick(board.field, Qt::LeftButton, {}, QPoint(2, board.field->height() / 2));
        QCOMPARE(board.field->text(), QStringLiteral("123456789"));
        QCOMPARE(board.field->cursorPosition(), 0);
        QVERIFY(board.field->hasFocus());
    }

    void returnKeyGoesOnToTheField()
    {
        Board board;
        QVERIFY(board.show());
        QSignalSpy commits(CommittingField::watch(board.field, Trigger::ReturnKey), &CommittingField::commit);
        QSignalSpy pressed(board.field, &QLineEdit::returnPressed);
        QTest::keyClick(board.field, Qt::Key_Return);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(pressed.count(), 1);
    }

    // A window torn down with the focus in its field: the field loses the
    // focus on the way, and the released window is not told.
    void releasedWindowHearsNothingWhileTornDown()
    {
        auto *board = new Board;
        QVERIFY(board->show());
        board->field->setFocus();
        QTRY_VERIFY(board->field->hasFocus());
        int commits = 0;
        QObject listener;
        connect(CommittingField::watch(board->field, Trigger::FocusOut), &CommittingField::commit, &listener,
                [&] { ++commits; });
        CommittingField::release(&board->window);
        delete board;
        QCOMPARE(commits, 0);
    }
};

ORVANEL_TEST_MAIN(CommittingFieldTest)
#include "tst_committingfield.moc"
