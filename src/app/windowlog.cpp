/*
 * Keeps at most one log window alive through a guarded pointer: instance creates one when none is
 * open, existing only reports it, and closing the window clears the pointer so the next instance
 * builds a fresh one. Text goes through Append, which writes to the view or, while frozen,
 * collects it in textBuffer; Resume flushes that buffer in one append. Closing also turns the
 * application's logging switch off.
 */
#include "app/windowlog.h"

#include "app/orvanel.h"
#include "ui/logview.h"
#include "ui/showinfront.h"
#include "ui/windowflags.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>

namespace {
// A QPointer, so it also reads null once the window object has been destroyed.
QPointer<windowLog> theLog;
}

windowLog *windowLog::instance()
{
    if (!theLog)
        theLog = new windowLog;
    return theLog;
}

windowLog *windowLog::existing()
{
    return theLog;
}

windowLog::windowLog()
    : QWidget(nullptr, kFixedWindowFlags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("windowLog"));
    setWindowTitle(QStringLiteral("Orvanel: Log"));
    setFixedSize(404, 605);

    textLog = new LogView(this);
    textLog->setObjectName(QStringLiteral("textLog"));
    textLog->setGeometry(5, 5, 396, 560);

    buttonClearLog = new QPushButton(QStringLiteral("Clear"), this);
    buttonClearLog->setObjectName(QStringLiteral("buttonClearLog"));
    buttonClearLog->setGeometry(209, 575, 80, 22);
    connect(buttonClearLog, &QPushButton::clicked, this, &windowLog::buttonClearLog_Action);

    buttonFreeze = new QPushButton(QStringLiteral("Freeze"), this);
    buttonFreeze->setObjectName(QStringLiteral("buttonFreeze"));
    buttonFreeze->setGeometry(117, 575, 80, 22);
    connect(buttonFreeze, &QPushButton::clicked, this, &windowLog::buttonFreeze_Action);

    setTabOrder(textLog, buttonClearLog);
    setTabOrder(buttonClearLog, buttonFreeze);
}

windowLog::~windowLog() = default;

void windowLog::Show()
{
    showInFront(this);
}

void windowLog::Append(const QString &text)
{
    // While frozen the view stays as it is; arriving text only grows the buffer.
    if (Freeze) {
        textBuffer += text;
        return;
    }
    textLog->append(text);
}

void windowLog::buttonClearLog_Action()
{
    textLog->clear();
}

void windowLog::buttonFreeze_Action()
{
    if (!Freeze) {
        buttonFreeze->setText(QStringLiteral("Resume"));
        Freeze = true;
        return;
    }
    buttonFreeze->setText(QStringLiteral("Freeze"));
    Freeze = false;
    // The buffer is emptied before the held text is appended, so the next freeze starts empty;
    // Freeze is already false, so this append reaches the view.
    const QString held = textBuffer;
    textBuffer.clear();
    Append(held);
}

void windowLog::Event_Close()
{
    // LogText checks this switch, so nothing is written until Window > Log turns it on again.
    App().LogMessages = false;
}

QString windowLog::shownText() const
{
    return textLog->toPlainText();
}

void windowLog::closeEvent(QCloseEvent *event)
{
    Event_Close();
    // The window is deleted later; from now on the next use makes a new one.
    if (theLog == this)
        theLog = nullptr;
    QWidget::closeEvent(event);
}
