/*
 * Keeps only the newest text between frames and hands it to the show callback when the pacer calls
 * frame().
 */
#include "ui/pacedtext.h"

#include <utility>

PacedText::PacedText(std::function<void(const QString &)> show, int frameMs)
    : show_(std::move(show))
    , pacer_([this] { frame(); }, frameMs)
{
}

void PacedText::set(const QString &text)
{
    waiting_ = text;
    pacer_.request();
}

void PacedText::setNow(const QString &text)
{
    waiting_.reset();
    show_(text);
}

void PacedText::frame()
{
    // Taking the text out empties the slot, so a frame with nothing new shows nothing.
    if (const auto text = std::exchange(waiting_, std::nullopt))
        show_(*text);
}
