/*
 * Tests the log window opened from the main window's Log item. It covers where the window opens
 * and that it is placed before it is shown, and that editing keys change nothing. It also covers
 * how Append, Freeze and Clear treat text, and what closing the log or the main window does. The
 * main window starts hidden, then is moved to (100, 50) and shown, so the log's expected position
 * can be derived from its frame. App().LogMessages reports whether logging is on, and
 * windowLog::existing() gives the open log or null.
 */
#include "app/mainmenubar.h"
#include "app/orvanel.h"
#include "app/windowlog.h"
#include "app/windowmain.h"
#include "mainrig.h"
#include "testmain.h"

#include "ui/logview.h"

#include <QAction>
#include <QClipboard>
#include <QPushButton>
#include <QScreen>

class WindowLogTest : public MainWindowTest
{
    Q_OBJECT

    windowLog *openLog()
    {
        // Goes through the same handler as the menu item, then fetches the instance it created.
        App()._ShowLog_Action();
        return windowLog::existing();
    }

private slots:
    void init()
    {
        startMain(MainRig::Options().hidden());
        // A known position before showing makes the log's expected place computable.
        window->move(100, 50);
        window->show();
    }
    void cleanup()
    {
        stopMain();
    }

    void logItemOpensWindowBesideMain()
    {
        QVERIFY(!App().LogMessages);
        QVERIFY(!windowLog::existing());
        MainMenuBar::instance()->ShowLog->trigger();
        windowLog *log = windowLog::existing();
        QVERIFY(log);
        QVERIFY(App().LogMessages);
        QVERIFY(log->isVisible());
        QCOMPARE(log->windowTitle(), QString("Orvanel: Log"));
        QCOMPARE(log->size(), QSize(404, 605));
        QCOMPARE(log->textLog->geometry(), QRect(5, 5, 396, 560));
        QCOMPARE(log->buttonClearLog->geometry(), QRect(209, 575, 80, 22));
        QCOMPARE(log->buttonFreeze->geometry(), QRect(117, 575, 80, 22));
        QCOMPARE(log->buttonFreeze->text(), QString("Freeze"));
        // The log sits 5 pixels right of the main window's frame, with the same top. For example,
        // a frame 300 wide at x 100 puts the log at (405, 50).
        QCOMPARE(log->pos(), QPoint(window->x() + window->frameGeometry().width() + 5, window->y()));

        // Chosen again: the same window, moved back beside the main window,
        // and up again when it had been minimised.
        log->move(0, 0);
        // The log is moved away and minimised, so the second trigger must both restore it and
        // place it again.
        log->setWindowState(Qt::WindowMinimized);
        MainMenuBar::instance()->ShowLog->trigger();
        QCOMPARE(windowLog::existing(), log);
        QVERIFY(!(log->windowState() & Qt::WindowMinimized));
        QCOMPARE(log->pos(), QPoint(window->x() + window->frameGeometry().width() + 5, window->y()));
    }

    // A window manager frames a window when it is shown: placed only afterwards,
    // its title bar would land where the frame's top belongs.
    void newLogIsPlacedBeforeItIsShown()
    {
        // Application-wide filter that records the log's position at the moment its Show event
        // arrives. Returning false lets every event through unchanged.
        struct ShowWatch : QObject
        {
            // If no Show was seen, (-1, -1) remains and the comparison fails.
            QPoint placeAtShow{-1, -1};
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && qobject_cast<windowLog *>(watched))
                    placeAtShow = static_cast<QWidget *>(watched)->pos();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        windowLog *log = openLog();
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.placeAtShow, QPoint(window->x() + window->frameGeometry().width() + 5, window->y()));
        // The position at Show must already be the final one, and nothing may move the log
        // afterwards.
        QCOMPARE(log->pos(), watch.placeAtShow);
    }

    // The log is read-only as its user meets it: with it focused, no key that
    // edits a text area changes its text, its selection, what it shows, or
    // what the clipboard holds.
    void keysThatEditChangeNothing_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("withSelection");
        // Every key runs twice, with and without a selection; the typed-letters entry is one
        // sequence of four keys.
        const QList<std::pair<const char *, QKeySequence>> keys{
            {"typed letters", QKeySequence(QStringLiteral("X, Y, Space, Z"))},
            {"Return", QKeySequence(Qt::Key_Return)},
            {"Delete", QKeySequence(Qt::Key_Delete)},
            {"Backspace", QKeySequence(Qt::Key_Backspace)},
            {"Ctrl+V", QKeySequence(Qt::CTRL | Qt::Key_V)},
            {"Shift+Insert", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
            {"Ctrl+X", QKeySequence(Qt::CTRL | Qt::Key_X)},
        };
        for (const auto &[name, key] : keys) {
            QTest::addRow("%s", name) << key << false;
            QTest::addRow("%s, with a selection", name) << key << true;
        }
    }
    void keysThatEditChangeNothing()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(bool, withSelection);
        windowLog *log = openLog();
        LogView *text = log->textLog;
        // Three lines give a next line to move to and text to select.
        log->Append("<- (KRV1) C:020  L:000  \n");
        log->Append("-> (KRV1) C:010  \n");
        log->Append("(COM) Disconnected\n");
        if (!QTest::qWaitForWindowActive(log))
            QSKIP("This platform gives windows no activation.");
        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        // Moves the cursor off the start, so an edit at the cursor would change the text.
        QTest::keySequence(text, QKeySequence::MoveToNextLine);
        if (withSelection) {
            // Four characters right and then a line down give a selection that spans two lines.
            for (int i = 0; i < 4; ++i)
                QTest::keySequence(text, QKeySequence::SelectNextChar);
            QTest::keySequence(text, QKeySequence::SelectNextLine);
            QVERIFY(!text->selectedText().isEmpty());
        }
        // A known clipboard value shows whether a cut or a copy reached the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("held before"));
        // Held frames run first, so that the key meets the log as its user
        // sees it, however long the steps above took.
        const auto seen = [&] {
            // Runs the view's held updates before grabbing, so both screenshots show a settled
            // state.
            text->pacer().flush();
            text->scrollBarPacer().flush();
            QCoreApplication::processEvents();
            return log->screen()->grabWindow(log->winId()).toImage();
        };
        const QImage shown = seen();
        QVERIFY(!text->pacer().pending());
        const QString before = text->toPlainText(), selected = text->selectedText();

        // The key goes to whichever widget holds focus, as a user's key would; the last check
        // requires that focus stays on the view.
        QTest::keySequence(QApplication::focusWidget(), keys);
        QCOMPARE(text->toPlainText(), before);
        QCOMPARE(text->selectedText(), selected);
        QVERIFY(seen() == shown);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("held before"));
        QCOMPARE(QApplication::focusWidget(), text);
    }

    // Append adds no separator of its own, so two pieces join into one line.
    void appendAddsTextExactlyAsGiven()
    {
        windowLog *log = openLog();
        log->Append("<- (KRV1) C:020  ");
        log->Append("L:000  \n");
        log->Append("(COM) Disconnected\n");
        QCOMPARE(log->shownText(), QString("<- (KRV1) C:020  L:000  \n(COM) Disconnected\n"));
    }

    // While frozen, appends wait in textBuffer and are not shown, and Clear empties only the shown
    // text. Resume shows the held lines and empties the buffer, and later appends show directly.
    void freezeClearResume()
    {
        windowLog *log = openLog();
        log->Append("before\n");
        QTest::mouseClick(log->buttonFreeze, Qt::LeftButton);
        QVERIFY(log->Freeze);
        QCOMPARE(log->buttonFreeze->text(), QString("Resume"));
        log->Append("one\n");
        log->Append("two\n");
        QCOMPARE(log->shownText(), QString("before\n"));
        QTest::mouseClick(log->buttonClearLog, Qt::LeftButton);
        QCOMPARE(log->shownText(), QString());
        QTest::mouseClick(log->buttonFreeze, Qt::LeftButton);
        QVERIFY(!log->Freeze);
        QCOMPARE(log->buttonFreeze->text(), QString("Freeze"));
        QCOMPARE(log->shownText(), QString("one\ntwo\n"));
        QCOMPARE(log->textBuffer, QString());
        log->Append("three\n");
        QCOMPARE(log->shownText(), QString("one\ntwo\nthree\n"));
    }

    // Closing while frozen drops the held line and turns logging off. The Disconnect while closed
    // leaves no trace, and the reopened log is empty and unfrozen.
    void closeWhileFrozenLosesHeldTextAndStopsLogging()
    {
        windowLog *log = openLog();
        log->Append("shown\n");
        log->buttonFreeze_Action();
        log->Append("held\n");
        log->close();
        QVERIFY(!App().LogMessages);
        QVERIFY(!windowLog::existing());

        // Not logged while the window is closed.
        window->Disconnect();
        log = openLog();
        QCOMPARE(log->shownText(), QString());
        QVERIFY(!log->Freeze);
        QCOMPARE(log->buttonFreeze->text(), QString("Freeze"));
    }

    // The device windows are placed straight into the main window's slots. They may go only after
    // close returns, so QPointer tracks them and QTRY waits for them.
    void closingMainWindowClosesLogAndDeviceWindows()
    {
        openLog();
        window->KRVwindow[3] = new windowKRV;
        window->KRVwindow[3]->show();
        window->KRNwindow = new windowKRN;
        window->KRNwindow->show();
        QPointer<windowKRV> controller = window->KRVwindow[3];
        QPointer<windowKRN> krn = window->KRNwindow.data();
        window->close();
        QVERIFY(!windowLog::existing());
        QVERIFY(!App().LogMessages);
        QTRY_VERIFY(!controller);
        QTRY_VERIFY(!krn);
        QVERIFY(!window->KRVwindow[3]);
        QVERIFY(!window->KRNwindow);
    }
};

ORVANEL_TEST_MAIN(WindowLogTest)
#include "tst_windowlog.moc"
