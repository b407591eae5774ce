#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <limits>

// Runs a frame action (usually a repaint) at most once per display frame: a
// request when the last frame is older than a frame runs it at once, a request
// within a frame is held back to the frame's end, and any number of requests
// in between give that one frame.
class FramePacer : public QObject
{
public:
    // About 33 frames a second.
    static constexpr int kFrameMs = 30;

    explicit FramePacer(std::function<void()> frame, int frameMs = kFrameMs, QObject *parent = nullptr);

    void request();
    // A frame is held back and waits for the timer.
    bool pending() const { return timer_.isActive(); }
    // While a frame is held: when on the clock it runs.
    qint64 due() const { return due_; }
    // Runs a held frame now, as the timer would.
    void flush();

    // Milliseconds of a monotonic clock; tests replace it.
    std::function<qint64()> clock;

private:
    void run();

    std::function<void()> frame_;
    int frameMs_;
    QTimer timer_;
    qint64 last_ = std::numeric_limits<qint64>::min() / 2;
    qint64 due_ = 0;
};
