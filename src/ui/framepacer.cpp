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
    connect(&timer_, &QTimer::timeout, this, &FramePacer::run);
}

void FramePacer::request()
{
    if (timer_.isActive())
        return;
    const qint64 since = clock() - last_;
    if (since >= frameMs_)
        run();
    else
        timer_.start(static_cast<int>(frameMs_ - since));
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
