// The number fields of the three windows as a user works them: which events
// commit what was typed in which window, and that a window torn down with
// the focus in such a field takes nothing from it any more.
#include "testmain.h"

#include "app/windowmain.h"
#include "controller/windowkrv.h"
#include "fakeserialport.h"
#include "krn/containercontrolmethod.h"
#include "krn/windowkrn.h"
#include "recordingservices.h"
#include "ui/committingfield.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// A shown, active window of the kind named; the main window in Advanced mode
// with its board address field showing.
QWidget *makeWindow(const QString &kind)
{
    QWidget *window = nullptr;
    if (kind == QLatin1String("main")) {
        auto *main = new windowMain(std::make_unique<FakeSerialPort>());
        main->AdvancedMode();
        main->checkQBRA->setChecked(true);
        window = main;
    } else if (kind == QLatin1String("KRN")) {
        window = new windowKRN;
    } else {
        window = new windowKRV;
    }
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QApplication::setActiveWindow(window);
    return window;
}

// The field of that name; in the KRN window the first control-set editor's.
QLineEdit *fieldOf(QWidget *window, const QString &name)
{
    if (auto *krn = qobject_cast<windowKRN *>(window)) {
        if (auto *field = krn->contCM[0]->findChild<QLineEdit *>(name))
            return field;
    }
    return window->findChild<QLineEdit *>(name);
}

void addFields()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
}

} // namespace

class WindowFieldsTest : public QObject
{
    Q_OBJECT
private slots:
    // The main and KRN windows take the field on a click too; the controller
    // window on Return or Enter instead.
    void eventsThatCommit_data()
    {
        addFields();
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("commits");
        QTest::newRow("main: board address, leaving") << "main" << "textQBRA" << "focus out" << 1;
        QTest::newRow("main: board address, click") << "main" << "textQBRA" << "click" << 1;
        QTest::newRow("main: board address, Return") << "main" << "textQBRA" << "Return" << 0;
        QTest::newRow("KRN: bus address, click") << "KRN" << "textQBRAaddress" << "click" << 1;
        QTest::newRow("KRN: extended address, click") << "KRN" << "textQBRAxaddress" << "click" << 1;
        QTest::newRow("KRN: extended address, Return") << "KRN" << "textQBRAxaddress" << "Return" << 0;
        QTest::newRow("KRN: DCC address, click") << "KRN" << "textDCCaddress" << "click" << 1;
        QTest::newRow("KRN: QBRA pin, leaving") << "KRN" << "textQBpin" << "focus out" << 1;
        QTest::newRow("controller: target, Return") << "KRV" << "txtTarget" << "Return" << 1;
        QTest::newRow("controller: target, click") << "KRV" << "txtTarget" << "click" << 0;
        QTest::newRow("controller: relay, leaving") << "KRV" << "textTrackRelay" << "focus out" << 1;
        QTest::newRow("controller: relay, click") << "KRV" << "textTrackRelay" << "click" << 0;
    }
    void eventsThatCommit()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, event);
        QFETCH(int, commits);
        RecordingServices services;
        std::unique_ptr<QWidget> w(makeWindow(window));
        QLineEdit *f = fieldOf(w.get(), field);
        QVERIFY(f && f->isVisible());
        QSignalSpy spy(f->findChild<CommittingField *>(), &CommittingField::commit);
        QVERIFY(spy.isValid());
        if (event == QLatin1String("focus out")) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f, &out);
        } else if (event == QLatin1String("click")) {
            QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            QTest::keyClick(f, Qt::Key_Return);
        }
        QCOMPARE(spy.count(), commits);
    }

    void tornDownWithTheFocusInAField_data()
    {
        addFields();
        QTest::newRow("main") << "main" << "textQBRA";
        QTest::newRow("KRN") << "KRN" << "textQBRAaddress";
        QTest::newRow("KRN, control-set editor") << "KRN" << "textQBpin";
        QTest::newRow("controller") << "KRV" << "txtTarget";
    }
    void tornDownWithTheFocusInAField()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        RecordingServices services;
        QWidget *w = makeWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QLineEdit *f = fieldOf(w, field);
        f->setFocus();
        QTRY_VERIFY(f->hasFocus());
        QSignalSpy spy(f->findChild<CommittingField *>(), &CommittingField::commit);
        delete w;
        QCOMPARE(spy.count(), 0);
    }
};

ORVANEL_TEST_MAIN(WindowFieldsTest)
#include "tst_windowfields.moc"
