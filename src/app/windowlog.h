#pragma once

#include <QString>
#include <QWidget>

class LogView;
class QPushButton;

// The log window: shows what the link writes while logging is on. One
// instance, created on first use, ended by closing it.
class windowLog : public QWidget
{
    Q_OBJECT
public:
    // The open log window, created (not yet shown) when none is open.
    static windowLog *instance();
    // The open log window, or nullptr.
    static windowLog *existing();

    ~windowLog() override;

    // A view over the held lines: a text document would cost ten times the memory.
    LogView *textLog;
    QPushButton *buttonClearLog;
    QPushButton *buttonFreeze;

    // Text that arrived while frozen, in arrival order.
    QString textBuffer;
    bool Freeze = false;

    // Visible and in front, where it stands.
    void Show();
    // Adds text exactly as given (the caller supplies line ends).
    void Append(const QString &text);
    void buttonClearLog_Action();
    void buttonFreeze_Action();
    void Event_Close();

    // The whole text shown.
    QString shownText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    windowLog();
};
