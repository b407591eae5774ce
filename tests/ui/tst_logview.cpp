#include "ui/logview.h"
#include "testmain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>

namespace {

QString numbered(int from, int to, const QString &tail = QString())
{
    QString text;
    for (int i = from; i < to; ++i)
        text += QStringLiteral("line %1%2\n").arg(i).arg(tail);
    return text;
}

} // namespace

class LogViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LogView> view;

    // The pacer's clock stands still, so held frames run only on flush().
    void settle()
    {
        view->pacer().flush();
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        view = std::make_unique<LogView>();
        view->resize(396, 560);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const qint64 now = view->pacer().clock() + 1000;
        view->pacer().clock = [now] { return now; };
    }
    void cleanup()
    {
        view.reset();
    }

    void appendReachesTheStoreAtOncePaintingWaits()
    {
        view->append(QStringLiteral("first\n")); // a quiet view shows at once
        QVERIFY(!view->pacer().pending());
        view->append(QStringLiteral("second "));
        view->append(QStringLiteral("continued\n"));
        QCOMPARE(view->toPlainText(), QStringLiteral("first\nsecond continued\n"));
        QVERIFY(view->pacer().pending());
        settle();
        QVERIFY(!view->pacer().pending());
    }

    void followsNewestUnlessScrolledBack()
    {
        QScrollBar *bar = view->verticalScrollBar();
        view->append(numbered(0, 300));
        settle();
        QVERIFY(bar->maximum() > 200);
        QCOMPARE(bar->value(), bar->maximum());

        view->append(numbered(300, 310));
        settle();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(view->followsNewest());

        bar->setValue(10); // the user scrolls back to read
        view->append(numbered(310, 320));
        settle();
        QCOMPARE(view->topLine(), 10);
        QVERIFY(bar->maximum() > 10);

        bar->setValue(bar->maximum()); // and down again
        view->append(numbered(320, 330));
        settle();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Wrapped lines take more room, so fewer of them fit and the scroll range grows.
    void longLinesWrap()
    {
        view->append(numbered(0, 100));
        settle();
        const int shortMaximum = view->verticalScrollBar()->maximum();
        view->clear();
        view->append(numbered(0, 100, QString(120, QLatin1Char('w'))));
        settle();
        const int longMaximum = view->verticalScrollBar()->maximum();
        QVERIFY2(longMaximum > shortMaximum + 10, qPrintable(QStringLiteral("%1 %2").arg(longMaximum).arg(shortMaximum)));
        QCOMPARE(view->horizontalScrollBar()->isVisible(), false);
        QCOMPARE(view->verticalScrollBar()->isVisible(), true);
    }

    void keyboardSelectionAndCopy_data()
    {
        QTest::addColumn<QList<QKeySequence>>("keys");
        QTest::addColumn<QString>("selected");
        const QKeySequence home(QKeySequence::MoveToStartOfDocument);
        QTest::newRow("select all")
            << QList<QKeySequence>{QKeySequence::SelectAll} << QStringLiteral("alpha\nbeta gamma\ndelta");
        QTest::newRow("shift right twice") << QList<QKeySequence>{home, QKeySequence::SelectNextChar,
                                                                  QKeySequence::SelectNextChar}
                                           << QStringLiteral("al");
        QTest::newRow("down across a line end")
            << QList<QKeySequence>{home, QKeySequence::SelectNextLine} << QStringLiteral("alpha\n");
        QTest::newRow("to end of line")
            << QList<QKeySequence>{home, QKeySequence::MoveToNextLine, QKeySequence::SelectEndOfLine}
            << QStringLiteral("beta gamma");
        QTest::newRow("back from the end")
            << QList<QKeySequence>{QKeySequence::MoveToEndOfDocument, QKeySequence::SelectPreviousChar,
                                   QKeySequence::SelectPreviousChar}
            << QStringLiteral("ta");
        QTest::newRow("move drops the selection")
            << QList<QKeySequence>{QKeySequence::SelectAll, QKeySequence::MoveToNextChar} << QString();
    }
    void keyboardSelectionAndCopy()
    {
        QFETCH(QList<QKeySequence>, keys);
        QFETCH(QString, selected);
        view->append(QStringLiteral("alpha\nbeta gamma\ndelta"));
        settle();
        view->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        for (const QKeySequence &key : keys)
            QTest::keySequence(view.get(), key);
        QCOMPARE(view->selectedText(), selected);
        QTest::keySequence(view.get(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected.isEmpty() ? QStringLiteral("before") : selected);
    }

    void mouseDragSelects()
    {
        view->append(QStringLiteral("alpha\nbeta\ngamma\n"));
        settle();
        QWidget *area = view->viewport();
        const int row = view->fontMetrics().height();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(2, 4 + row / 2));
        QTest::mouseMove(area, QPoint(area->width() - 5, 4 + row + row / 2));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 5, 4 + row + row / 2));
        QCOMPARE(view->selectedText(), QStringLiteral("alpha\nbeta"));
        QCOMPARE(view->focusPolicy(), Qt::StrongFocus);
    }

    // The view laid out "abc" before the line went on: a click past its end
    // must land after all of "abcdef".
    void continuedLineIsLaidOutAgain()
    {
        view->append(QStringLiteral("abc"));
        settle();
        view->append(QStringLiteral("def\nnext"));
        settle();
        const int row = view->fontMetrics().height();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 5, 4 + row / 2));
        QTest::keySequence(view.get(), QKeySequence::SelectStartOfLine);
        QCOMPARE(view->selectedText(), QStringLiteral("abcdef"));
    }

    void clearEmptiesTheView()
    {
        view->append(numbered(0, 100));
        QTest::keySequence(view.get(), QKeySequence::SelectAll);
        view->clear();
        settle();
        QCOMPARE(view->toPlainText(), QString());
        QCOMPARE(view->selectedText(), QString());
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        view->append(QStringLiteral("new"));
        QCOMPARE(view->toPlainText(), QStringLiteral("new"));
    }
};

ORVANEL_TEST_MAIN(LogViewTest)
#include "tst_logview.moc"
