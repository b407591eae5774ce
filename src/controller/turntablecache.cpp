#include "controller/turntablecache.h"

#include <QPainter>
#include <algorithm>
#include <QtMath>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSide = 240;
// What the kept discs may take: all 49 at a pixel ratio of 1, fewer above.
constexpr qint64 kDiscBudget = 12 * 1024 * 1024;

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

// Copies the pixels of the bridge's disc (in the canvas's units, `ratio`
// pixels to a unit) from one image to another; each image's top-left pixel
// stands at the given pixel of the whole picture.
void copyDisc(const QRegion &disc, int ratio, const QImage &from, QPoint fromOrigin, QImage &to, QPoint toOrigin)
{
    const int bytes = from.depth() / 8;
    for (const QRect &unit : disc) {
        const QRect r(unit.topLeft() * ratio, unit.size() * ratio);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(to.scanLine(y - toOrigin.y()) + (r.left() - toOrigin.x()) * bytes,
                        from.constScanLine(y - fromOrigin.y()) + (r.left() - fromOrigin.x()) * bytes,
                        size_t(r.width() * bytes));
    }
}

} // namespace

// The disc's bounds in the picture's pixels; empty at a pixel ratio that is
// not whole, where a disc's edge would not fall on the same pixels at every
// position, and for a disc that does not lie within the canvas.
QRect TurntableCache::discPixels(qreal ratio) const
{
    const QRect bounds = images_.bridgeArea.boundingRect();
    if (ratio != std::floor(ratio) || !QRect(0, 0, kSide, kSide).contains(bounds))
        return {};
    return {bounds.topLeft() * int(ratio), bounds.size() * int(ratio)};
}

std::optional<TurntableCache::Key> TurntableCache::discKeyOf(const Key &key) const
{
    // In setup the bridge is not drawn.
    if (key.snapshot.setupPhase > 0 || key.snapshot.position < 0 || key.snapshot.position >= qint64(discs_.size())
        || discPixels(key.pixelRatio).isEmpty())
        return std::nullopt;
    Key disc = key;
    disc.snapshot.position = 0;
    if (iconApartFromDisc_) {
        disc.snapshot.motorStatus = 0;
        disc.snapshot.iconAngle = 0;
    }
    return disc;
}

bool TurntableCache::restoreDisc(const Key &key)
{
    const std::optional<Key> disc = discKeyOf(key);
    if (!disc || disc != discsOf_)
        return false;
    const QImage &kept = discs_[size_t(key.snapshot.position)];
    if (kept.isNull())
        return false;
    const QRect pixels = discPixels(key.pixelRatio);
    copyDisc(images_.bridgeArea, int(key.pixelRatio), kept, pixels.topLeft(), picture_, QPoint());
    ++discsReused_;
    return true;
}

void TurntableCache::keepDisc(const Key &key)
{
    const std::optional<Key> disc = discKeyOf(key);
    if (!disc)
        return;
    if (disc != discsOf_) {
        discs_.fill(QImage());
        discsOf_ = disc;
    }
    QImage &kept = discs_[size_t(key.snapshot.position)];
    const QRect pixels = discPixels(key.pixelRatio);
    const qint64 bytes = qint64(pixels.width()) * pixels.height() * (picture_.depth() / 8);
    const auto keptDiscs = std::count_if(discs_.begin(), discs_.end(), [](const QImage &d) { return !d.isNull(); });
    if (kept.isNull() && (keptDiscs + 1) * bytes <= kDiscBudget) {
        kept = QImage(pixels.size(), picture_.format());
        copyDisc(images_.bridgeArea, int(key.pixelRatio), picture_, QPoint(), kept, pixels.topLeft());
    }
}

std::optional<QRegion> TurntableCache::partOf(const TurntableSnapshot &snapshot,
                                              const std::array<qint64, 8> &pictures,
                                              const TurntablePictures &given) const
{
    if (!key_ || key_->pictures != pictures || imagesOf_ != pictures)
        return std::nullopt;
    const QRegion icon = turntableMotorIconArea(given);
    std::optional<QRegion> area = differingArea(key_->snapshot, snapshot, icon, images_.bridgeArea);
    // Where the icon's corner meets the disc each is drawn whole or not at all:
    // Qt's smoothing of a turned picture rounds with where its rows start, so
    // either drawn within the other's area alone would not match a fresh one.
    if (area && !area->isEmpty() && !iconApartFromDisc_)
        *area = icon + images_.bridgeArea;
    return area;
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
        iconApartFromDisc_ = !images_.bridgeArea.intersects(turntableMotorIconArea(pictures));
    }
    QRegion drawn;
    std::optional<QRegion> part;
    if (key_ && key_ != key && key_->pixelRatio == key.pixelRatio && key_->font == key.font)
        part = partOf(snapshot, key.pictures, pictures);
    if (part && !part->isEmpty()) {
        // The icon turned or the bridge moved: drawing again within their areas
        // gives the same picture as drawing it all, at a fraction of the cost.
        QRegion toDraw = *part;
        if (key_->snapshot.position != snapshot.position && restoreDisc(key))
            toDraw -= images_.bridgeArea;
        if (!toDraw.isEmpty()) {
            renderTurntable(picture_, snapshot, images_, key.font, toDraw);
            ++renders_;
        }
        keepDisc(key);
        key_ = std::move(key);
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
        ++renders_;
        keepDisc(key);
        key_ = std::move(key);
        drawn = whole;
    }
    painter.drawImage(QPointF(0.0, 0.0), picture_);
    return drawn;
}
