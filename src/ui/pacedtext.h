#pragma once

#include "ui/framepacer.h"

#include <QString>
#include <functional>
#include <optional>

// A text that follows a value which may change faster than the display: a
// text set when the last one shown is older than a frame shows at once; texts
// set within a frame wait for the frame's end, and only the newest shows then.
class PacedText
{
public:
    // `show` puts a text on screen, for instance into a field.
    explicit PacedText(std::function<void(const QString &)> show, int frameMs = FramePacer::kFrameMs);

    void set(const QString &text);
    // Shows the text now, in place of any that waits.
    void setNow(const QString &text);
    // Forgets a waiting text; what shows stays.
    void drop() { waiting_.reset(); }
    // The text that waits for the frame's end, if any.
    const std::optional<QString> &waiting() const { return waiting_; }

    FramePacer &pacer() { return pacer_; }

private:
    void frame();

    std::function<void(const QString &)> show_;
    std::optional<QString> waiting_;
    FramePacer pacer_;
};
