#include "ui/framepacer.h"

#include <QElapsedTimer>

FramePacer::FramePacer(std::function<void()> frame, int frameMs, QObject *parent)
    : QObject(parent)
    , frame_(std::move(frame))
    , frameMs_(frameMs)
{
    clock = [] {
        static QElapsedTimer since = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return since.elapsed();
    };
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FramePacer::run);
}

void FramePacer::request()
{
    if (timer_.isActive())
        return;
    const qint64 now = clock();
    if (now - last_ >= frameMs_) {
        run();
        return;
    }
    // Held frames end on the ticks of one clock shared by every pacer, so
    // the frames of several end together and show in one repaint.
    due_ = (last_ + frameMs_ + frameMs_ - 1) / frameMs_ * frameMs_;
    timer_.start(static_cast<int>(due_ - now));
}

void FramePacer::flush()
{
    if (timer_.isActive())
        run();
}

void FramePacer::run()
{
    timer_.stop();
    last_ = clock();
    frame_();
}
