#include "controller/turntabledrawing.h"

#include "ui/pictures.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QSemaphore>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <cmath>

namespace {

constexpr double kCentre = 120.0;
constexpr double kTrackStep = 0.1308997; // a 48th of a turn, in radians
constexpr double kUnitsPerDegree = 45.51111;
constexpr double kPi = 3.14159;

const QPointF kMotorIconCentre(15.0, 220.0);

const QColor kBackground(0xF0, 0xF0, 0xF0);
const QColor kTargetRing(0x00, 0x00, 0xFF);
const QColor kSeenGreen(0x00, 0xC0, 0x00);
const QColor kActiveRed(0xC0, 0x00, 0x00);
const QColor kGreenHalf(0xD1, 0xF2, 0xEB);
const QColor kRedHalf(0xFA, 0xDB, 0xD8);
const QColor kPitFill(0xCA, 0xCF, 0xD2);
const QColor kPitEdge(0x70, 0x7B, 0x7C);
const QColor kBridgeGreen(0x11, 0x7A, 0x65);
const QColor kBridgeRed(0xC0, 0x39, 0x2B);
const QColor kStub(0xBD, 0xC3, 0xC7);

// Only 24 and 48 occur; anything else is drawn as 48 so the track step never divides by zero.
qint64 positionsOf(const TurntableSnapshot &s)
{
    return s.maxSensor == 24 ? 24 : 48;
}

// Clockwise from 12 o'clock; the last track sits at 12 o'clock.
double trackAngle(qint64 n, qint64 positions)
{
    return static_cast<double>(n * (48 / positions)) * kTrackStep;
}

// Direction of a sensor angle in the usual counter-clockwise sense: angle 0 is 9 o'clock
// and growing angles turn clockwise on the screen.
double sensorDirection(double angle)
{
    return (180.0 - angle / kUnitsPerDegree) * kPi / 180.0;
}

QPointF sensorPoint(double angle, double r)
{
    const double theta = sensorDirection(angle);
    return {kCentre + r * std::cos(theta), kCentre - r * std::sin(theta)};
}

void drawPictureCentred(QPainter &p, const QImage &picture, QPointF centre, double radians)
{
    if (picture.isNull())
        return;
    const QSizeF size = picture.deviceIndependentSize();
    p.save();
    p.translate(centre);
    p.rotate(radians * 180.0 / M_PI);
    p.drawImage(QPointF(-size.width() / 2.0, -size.height() / 2.0), picture);
    p.restore();
}

// The disc about the canvas's centre outside which no bridge picture shows,
// turned any way: a picture turns about its centre, which the drawing puts on
// the canvas's, so a pixel farther from it than every inked pixel of the
// picture samples only transparent ones.
QRegion bridgeAreaOf(std::initializer_list<const QImage *> pictures)
{
    double reach = 0.0;
    for (const QImage *picture : pictures) {
        if (picture->isNull())
            continue;
        const QImage argb = picture->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int width = argb.width();
        const double cx = width / 2.0, cy = argb.height() / 2.0;
        const auto distance = [&](int x, int y) {
            return std::hypot(std::abs(x + 0.5 - cx) + 0.5, std::abs(y + 0.5 - cy) + 0.5) / argb.devicePixelRatio();
        };
        for (int y = 0; y < argb.height(); ++y) {
            // In a row the inked pixels farthest from the centre are its first and last.
            const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            int first = 0, last = width - 1;
            while (first < width && qAlpha(row[first]) == 0)
                ++first;
            if (first == width)
                continue;
            while (qAlpha(row[last]) == 0)
                --last;
            reach = std::max({reach, distance(first, y), distance(last, y)});
        }
    }
    if (reach == 0.0)
        return {};
    // The smoothing reaches a pixel past the inked ones, and the disc's edge
    // follows whole pixels: three pixels more, one of them to spare.
    const int radius = static_cast<int>(std::ceil(reach)) + 3;
    const int centre = static_cast<int>(kCentre);
    return QRegion(centre - radius, centre - radius, 2 * radius, 2 * radius, QRegion::Ellipse);
}

void drawSensorView(QPainter &p, const TurntableSnapshot &s, const TurntableImages &pictures)
{
    const qint64 positions = positionsOf(s);

    const QImage &bridge = positions == 24 ? (s.position != 0 ? pictures.bridge24 : pictures.bridge24Unknown)
                                            : (s.position != 0 ? pictures.bridge48 : pictures.bridge48Unknown);
    // Only within its area, also when drawn whole: Qt's smoothing of a turned
    // picture rounds differently with where its rows start and end, so a
    // picture redrawn within that area alone matches only one drawn so too.
    p.save();
    p.setClipRegion(pictures.bridgeArea, Qt::IntersectClip);
    drawPictureCentred(p, bridge, QPointF(kCentre, kCentre), trackAngle(s.position, positions));
    p.restore();

    const double target = trackAngle(s.target, positions);
    p.setPen(QPen(kTargetRing, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(112.0 + 109.0 * std::sin(target), 112.0 - 109.0 * std::cos(target), 16.0, 16.0));

    const QRawFont numberFont = QRawFont::fromFont(trackNumberFont());
    for (qint64 i = 1; i <= positions; ++i) {
        const qint64 state = s.sensorActive[static_cast<size_t>(i - 1)];
        p.setPen(state == 1 ? kSeenGreen : state == 2 ? kActiveRed : QColor(Qt::black));
        const double phi = trackAngle(i, positions);
        drawTrackNumber(p, numberFont, static_cast<int>(i),
                        QPointF(115.0 + 109.0 * std::sin(phi), 124.0 - 109.0 * std::cos(phi)));
    }

    const QPointF iconCentre = kMotorIconCentre;
    constexpr double kDegree = 0.017453;
    switch (s.motorStatus) {
    case 1:
        drawPictureCentred(p, pictures.motorClockwise, iconCentre, static_cast<double>(s.iconAngle) * kDegree);
        break;
    case 2:
        drawPictureCentred(p, pictures.motorCounterClockwise, iconCentre,
                           static_cast<double>(360 - s.iconAngle) * kDegree);
        break;
    case 3:
        drawPictureCentred(p, pictures.motorEmergencyStop, iconCentre, 0.0);
        break;
    default:
        drawPictureCentred(p, pictures.motorStopped, iconCentre, 0.0);
        break;
    }
}

// A half disc of radius 100 from sensor angle `from`, clockwise over half a turn.
void drawHalfDisc(QPainter &p, double from, const QColor &colour)
{
    // Clockwise radians from 3 o'clock; the painter counts sixteenths of a degree counter-clockwise.
    const double start = (from / kUnitsPerDegree - 180.0) * kPi / 180.0;
    constexpr double kArc = 3.14;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPie(QRectF(20.0, 20.0, 200.0, 200.0), static_cast<int>(std::lround(-start * 180.0 / M_PI * 16.0)),
              static_cast<int>(std::lround(-kArc * 180.0 / M_PI * 16.0)));
}

void drawStub(QPainter &p, double angle, double outer, const QString &label, bool withLabel)
{
    if (angle > 16383.0)
        angle -= 16384.0;
    p.setPen(QPen(kStub, 2));
    p.drawLine(sensorPoint(angle, 74.0), sensorPoint(angle, outer));
    if (withLabel) {
        const double theta = sensorDirection(angle);
        p.drawText(QPointF(114.0 + 114.0 * std::cos(theta), 126.0 - 114.0 * std::sin(theta)), label);
    }
}

void drawSetupView(QPainter &p, const TurntableSnapshot &s)
{
    // The split follows the bridge until the first track is recorded. Angles are
    // reduced to one turn first; that keeps the painter's integer angles in range.
    const qint64 split = s.zeroPoint == -1 ? s.sensorAngle : s.zeroPoint;
    const double u = std::fmod(static_cast<double>(split), 16384.0);
    drawHalfDisc(p, u, kGreenHalf);
    drawHalfDisc(p, std::fmod(u + 8192.0, 16384.0), kRedHalf);

    p.setPen(Qt::NoPen);
    p.setBrush(kPitFill);
    p.drawEllipse(QRectF(46.0, 46.0, 148.0, 148.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPitEdge, 4));
    p.drawEllipse(QRectF(46.0, 46.0, 148.0, 148.0));

    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QRectF(119.0, 119.0, 2.0, 2.0));

    const double d = 180.0 - static_cast<double>(s.sensorAngle) * 360.0 / 16384.0;
    const auto bridgeEnd = [&p](double degrees, const QColor &colour) {
        const double a = degrees * kPi / 180.0;
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(kCentre + std::cos(a), kCentre - std::sin(a)),
                   QPointF(kCentre + 70.0 * std::cos(a), kCentre - 70.0 * std::sin(a)));
    };
    bridgeEnd(d, kBridgeGreen);
    bridgeEnd(180.0 + d, kBridgeRed);

    const bool firstSide = s.setupPhase == 1;
    for (size_t j = 0; j < 24; ++j) {
        double nearAngle = 0.0, farAngle = 0.0, outer = 105.0;
        bool labels = true;
        if (firstSide) {
            if (s.recorded[j] == -1)
                continue;
            nearAngle = static_cast<double>(s.recorded[j]);
            farAngle = nearAngle + 8192.0;
        } else {
            nearAngle = static_cast<double>(s.table[j].angle);
            farAngle = static_cast<double>(s.table[j + 24].angle);
            outer = s.table[j].present != 0 ? 105.0 : 85.0;
            labels = s.table[j].present == 1;
        }
        drawStub(p, nearAngle, outer, QString::number(j + 1), labels);
        drawStub(p, farAngle, outer, QString::number(j + 25), labels);
    }
}

// The glyphs of the track numbers "01" to "48" and their places on a
// baseline at 0, shaped once: shaping 48 numbers at every drawing costs more
// than drawing them. Plain values, the same for every thread; the font they
// are drawn in belongs to the drawing thread.
struct TrackNumber
{
    QList<quint32> glyphs;
    QList<QPointF> positions;
};
using TrackNumbers = std::array<TrackNumber, 48>;

const TrackNumbers &trackNumbers()
{
    static const TrackNumbers numbers = [] {
        TrackNumbers shaped;
        const QFont font = trackNumberFont();
        for (size_t i = 0; i < shaped.size(); ++i) {
            QTextLayout layout(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), font);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                shaped[i].glyphs += run.glyphIndexes();
                for (QPointF at : run.positions())
                    shaped[i].positions << QPointF(at.x(), at.y() - line.ascent());
            }
        }
        return shaped;
    }();
    return numbers;
}

} // namespace

QFont trackNumberFont()
{
    // 9 canvas pixels, not points: the number offsets fit a glyph about 9 px high,
    // and a point size would grow with the screen's dpi and run into the neighbours.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    return font;
}

void drawTrackNumber(QPainter &painter, const QRawFont &font, int number, QPointF baseline)
{
    if (number < 1 || number > 48)
        return;
    const TrackNumber &shaped = trackNumbers()[static_cast<size_t>(number - 1)];
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(shaped.glyphs);
    run.setPositions(shaped.positions);
    painter.drawGlyphRun(baseline, run);
}

TurntablePictures TurntablePictures::fromResources()
{
    return {DS(), DSL(), DS24(), DS24L(), cw_arrow16(), ccw_arrow16(), stop16(), estop16()};
}

TurntableImages TurntableImages::of(const TurntablePictures &p)
{
    TurntableImages images{p.bridge48.toImage(),       p.bridge48Unknown.toImage(),  p.bridge24.toImage(),
                           p.bridge24Unknown.toImage(), p.motorClockwise.toImage(),  p.motorCounterClockwise.toImage(),
                           p.motorStopped.toImage(),    p.motorEmergencyStop.toImage(), QRegion()};
    images.bridgeArea =
        bridgeAreaOf({&images.bridge48, &images.bridge48Unknown, &images.bridge24, &images.bridge24Unknown});
    return images;
}

QRect turntableMotorIconArea(const TurntablePictures &pictures)
{
    double radius = 0.0;
    for (const QPixmap *icon : {&pictures.motorClockwise, &pictures.motorCounterClockwise, &pictures.motorStopped,
                                &pictures.motorEmergencyStop}) {
        const QSizeF size = icon->deviceIndependentSize();
        radius = std::max(radius, std::hypot(size.width(), size.height()) / 2.0);
    }
    // A pixel more on each side for the smoothing.
    radius += 2.0;
    return QRectF(kMotorIconCentre.x() - radius, kMotorIconCentre.y() - radius, 2 * radius, 2 * radius)
        .toAlignedRect();
}

void drawTurntable(QPainter &painter, const TurntableSnapshot &snapshot, const TurntablePictures &pictures)
{
    drawTurntable(painter, snapshot, TurntableImages::of(pictures));
}

void drawTurntable(QPainter &painter, const TurntableSnapshot &snapshot, const TurntableImages &pictures)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(0.0, 0.0, 240.0, 240.0), kBackground);
    if (snapshot.setupPhase > 0)
        drawSetupView(painter, snapshot);
    else
        drawSensorView(painter, snapshot, pictures);
    painter.restore();
}

void renderTurntable(QImage &image, const TurntableSnapshot &snapshot, const TurntableImages &pictures,
                     const QFont &font, const QRegion &clip)
{
    const auto drawOnImage = [&] {
        QPainter painter(&image);
        painter.setFont(font);
        if (!clip.isEmpty())
            painter.setClipRegion(clip);
        drawTurntable(painter, snapshot, pictures);
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        drawOnImage();
        return;
    }
    // A reserved thread starts at once even when the pool's threads are all busy.
    QSemaphore done;
    pool->reserveThread();
    pool->startOnReservedThread([&] {
        drawOnImage();
        done.release();
    });
    done.acquire();
}
