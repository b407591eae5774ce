#include "ui/updown.h"
#include "testmain.h"

#include <QDialog>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>
#include <functional>

// What takes the release away from an arrow held down, and what gives the
// window back afterwards.
struct Interruption
{
    std::function<void(QWidget *window, UpDown *arrows)> start, end;
};
Q_DECLARE_METATYPE(Interruption)

class UpDownTest : public QObject
{
    Q_OBJECT
private slots:
    // An arrow held down steps on by itself. Behind a modal box its release
    // never comes, and hidden it cannot be seen held: it must let go, or it
    // steps on unseen, behind the box and after it.
    void heldArrowLetsGo_data()
    {
        QTest::addColumn<Interruption>("interruption");
        QTest::newRow("hidden") << Interruption{[](QWidget *, UpDown *a) { a->hide(); },
                                                [](QWidget *, UpDown *a) { a->show(); }};
        QTest::newRow("a modal box opens") << Interruption{[](QWidget *w, UpDown *) {
                                                               auto *box = new QDialog(w);
                                                               box->setObjectName(QStringLiteral("box"));
                                                               box->setModal(true);
                                                               box->show();
                                                           },
                                                           [](QWidget *w, UpDown *) {
                                                               delete w->findChild<QDialog *>(QStringLiteral("box"));
                                                           }};
    }
    void heldArrowLetsGo()
    {
        QFETCH(Interruption, interruption);
        QWidget window;
        window.resize(100, 60);
        auto *arrows = new UpDown(&window);
        arrows->setGeometry(10, 10, 13, 23);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy steps(arrows, &UpDown::up);
        QToolButton *arrow = arrows->upArrow();
        const QStyle *style = arrow->style();
        // Long enough for a repeat to come, were the arrow still held.
        const int repeats = style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, arrow)
                            + style->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, arrow);

        // Pressed and released through the window, as the pointer does: the
        // release goes where Qt sends it, and nowhere while a box blocks.
        const QPoint at = arrow->mapTo(&window, arrow->rect().center());
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(steps.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= 2, 20000);

        interruption.start(&window, arrows);
        const qsizetype stepped = steps.count();
        QTest::qWait(repeats);
        QCOMPARE(steps.count(), stepped);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
        interruption.end(&window, arrows);
        QTest::qWait(repeats);
        QCOMPARE(steps.count(), stepped);
        QVERIFY(!arrow->isDown());

        // The arrow works as before.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(steps.count(), stepped + 1);
    }
};

ORVANEL_TEST_MAIN(UpDownTest)
#include "tst_updown.moc"
