#include "controller/turntablecache.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

constexpr int kSide = 240;

std::array<qint64, 8> pictureKeys(const TurntablePictures &p)
{
    return {p.bridge48.cacheKey(),       p.bridge48Unknown.cacheKey(),       p.bridge24.cacheKey(),
            p.bridge24Unknown.cacheKey(), p.motorClockwise.cacheKey(),      p.motorCounterClockwise.cacheKey(),
            p.motorStopped.cacheKey(),    p.motorEmergencyStop.cacheKey()};
}

// A kept picture lands on the same pixels only without scaling, turning or a
// fraction of a pixel in the painter's transform.
bool wholePixelShift(const QTransform &t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// Where the sensor view drawn for `now` can differ from the one drawn for
// `kept`, when nothing but the motor icon and the bridge's position changed;
// nothing when anything else did.
std::optional<QRegion> differingArea(TurntableSnapshot kept, const TurntableSnapshot &now, const QRegion &iconArea,
                                   const QRegion &bridgeArea)
{
    if (kept.setupPhase > 0 || now.setupPhase > 0)
        return std::nullopt;
    QRegion area;
    if (kept.motorStatus != now.motorStatus || kept.iconAngle != now.iconAngle) {
        area += iconArea;
        kept.motorStatus = now.motorStatus;
        kept.iconAngle = now.iconAngle;
    }
    if (kept.position != now.position && !bridgeArea.isEmpty()) {
        area += bridgeArea;
        kept.position = now.position;
    }
    if (kept != now)
        return std::nullopt;
    return area;
}

} // namespace

std::optional<QRegion> TurntableCache::partOf(const TurntableSnapshot &snapshot,
                                              const std::array<qint64, 8> &pictures,
                                              const TurntablePictures &given) const
{
    if (!key_ || key_->pictures != pictures || imagesOf_ != pictures)
        return std::nullopt;
    return differingArea(key_->snapshot, snapshot, turntableMotorIconArea(given), images_.bridgeArea);
}

QRegion TurntableCache::changedArea(const TurntableSnapshot &snapshot, const TurntablePictures &pictures) const
{
    if (key_ && key_->snapshot == snapshot && key_->pictures == pictureKeys(pictures))
        return {};
    return partOf(snapshot, pictureKeys(pictures), pictures).value_or(QRegion(0, 0, kSide, kSide));
}

QRegion TurntableCache::draw(QPainter &painter, const TurntableSnapshot &snapshot, const TurntablePictures &pictures)
{
    const QRegion whole(0, 0, kSide, kSide);
    if (!wholePixelShift(painter.transform())) {
        drawTurntable(painter, snapshot, pictures);
        return whole;
    }
    const qreal ratio = painter.device()->devicePixelRatioF();
    Key key{snapshot, pictureKeys(pictures), ratio, painter.font()};
    if (key.pictures != imagesOf_) {
        images_ = TurntableImages::of(pictures);
        imagesOf_ = key.pictures;
    }
    QRegion drawn;
    std::optional<QRegion> part;
    if (key_ && key_ != key && key_->pixelRatio == key.pixelRatio && key_->font == key.font)
        part = partOf(snapshot, key.pictures, pictures);
    if (part && !part->isEmpty()) {
        // The icon turned or the bridge moved: drawing again within their areas
        // gives the same picture as drawing it all, at a fraction of the cost.
        renderTurntable(picture_, snapshot, images_, key.font, *part);
        key_ = std::move(key);
        ++renders_;
        drawn = *part;
    } else if (key_ != key) {
        const int side = qCeil(kSide * ratio);
        // At a whole number of pixels the drawing's background covers every
        // pixel, opaque: the picture needs no alpha, and shows by a plain copy.
        const bool covered = side == kSide * ratio;
        const QImage::Format format = covered ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
        if (picture_.width() != side || picture_.devicePixelRatio() != ratio || picture_.format() != format) {
            picture_ = QImage(side, side, format);
            picture_.setDevicePixelRatio(ratio);
        }
        if (!covered)
            picture_.fill(Qt::transparent);
        renderTurntable(picture_, snapshot, images_, key.font);
        key_ = std::move(key);
        ++renders_;
        drawn = whole;
    }
    painter.drawImage(QPointF(0.0, 0.0), picture_);
    return drawn;
}
