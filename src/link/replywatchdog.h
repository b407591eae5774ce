#pragma once

#include <QObject>
#include <QTimer>

// A device window's reply watchdog: armed when a request is handed to the
// transport, stopped by whatever message arrives for the window. Its run state
// is also the window's "reply pending" flag. A precise timer, so it never fires
// before its interval: a reply inside the contract is never refused.
class ReplyWatchdog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 450;

    explicit ReplyWatchdog(QObject *parent = nullptr) : QObject(parent)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        timer_.setInterval(kIntervalMs);
        connect(&timer_, &QTimer::timeout, this, &ReplyWatchdog::expired);
    }

    // Starts the wait; arming a running watchdog starts it again.
    void arm() { timer_.start(); }
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }
    QTimer &timer() { return timer_; }

signals:
    void expired();

private:
    QTimer timer_{this};
};
