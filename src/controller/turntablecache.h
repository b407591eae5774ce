#pragma once

#include "controller/turntabledrawing.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <array>
#include <optional>

// Keeps the last turntable picture with everything it was drawn from: the
// values, the pictures, the default font and the pixel ratio. A paint with the
// same inputs shows the kept picture; any other draws anew, so what shows is
// always what renderTurntable gives for the values of that paint.
class TurntableCache
{
public:
    // Returns where the picture drawn differs from the last one: nothing when
    // it is the same, all of the canvas when it is another.
    QRegion draw(QPainter &painter, const TurntableSnapshot &snapshot, const TurntablePictures &pictures);

    // Where a paint of these values would show other pixels than the kept
    // picture, with the same font and pixel ratio (a change of those repaints
    // the whole canvas anyway): nothing when nothing it shows changed.
    QRegion changedArea(const TurntableSnapshot &snapshot, const TurntablePictures &pictures) const;

    // How often the picture was drawn anew, whole or in part.
    int renders() const { return renders_; }
    // How often the bridge's disc was put back as drawn before at that position.
    int discsReused() const { return discsReused_; }

private:
    struct Key
    {
        TurntableSnapshot snapshot;
        std::array<qint64, 8> pictures{};
        qreal pixelRatio = 1.0;
        QFont font;
        bool operator==(const Key &) const = default;
    };

    // The values the bridge's disc is drawn from: all but the position, and
    // the motor's when its icon lies apart from the disc. None where discs
    // are not kept.
    std::optional<Key> discKeyOf(const Key &key) const;
    QRect discPixels(qreal ratio) const;
    bool restoreDisc(const Key &key);
    void keepDisc(const Key &key);

    std::optional<QRegion> partOf(const TurntableSnapshot &snapshot, const std::array<qint64, 8> &pictures,
                                  const TurntablePictures &given) const;

    std::optional<Key> key_;
    // The pictures as images for the drawing thread, made once per set of pictures.
    std::array<qint64, 8> imagesOf_{};
    TurntableImages images_;
    QImage picture_;
    int renders_ = 0;
    // The bridge's disc as drawn at each position (0 to 48) for the values in
    // discsOf_, in the picture's pixels: a bridge that comes back to a track
    // shows by a copy instead of a smoothed turn of its picture.
    bool iconApartFromDisc_ = false;
    std::optional<Key> discsOf_;
    std::array<QImage, 49> discs_;
    int discsReused_ = 0;
};
