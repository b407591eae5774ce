/*
 * Renders turntable snapshots with drawTurntable into a 240×240 image and checks pixels at places
 * worked out independently. In the sensor view it checks the bridge picture turned to its track,
 * the target ring, the track numbers and their colours, and the motor icon. In the setup phases it
 * checks the half discs, pit, bridge line, and stubs with their labels. Helpers map a track
 * number, or a sensor angle of 16384 a turn, to image coordinates about the centre (120, 120) and
 * classify nearby pixels by colour within a tolerance. Plain-coloured test pictures make each
 * picture's end and halves recognisable after turning, and the program's own pictures are checked
 * as well.
 */
#include "controller/turntabledrawing.h"
#include "testmain.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <cmath>

// Every expected point below is computed here from the drawing's own rules
// (track angle, sensor direction), not taken from the code under test.
namespace {

// render fills the image white first, so finding this colour at the corners shows the drawing
// paints its own background.
const QColor kBackground(0xF0, 0xF0, 0xF0);
const QColor kBlue(0x00, 0x00, 0xFF);
// Colours the setup view draws with: the green and red half discs, the pit and its edge, the two
// ends of the bridge line, and the stubs.
const QColor kGreenHalf(0xD1, 0xF2, 0xEB);
const QColor kRedHalf(0xFA, 0xDB, 0xD8);
const QColor kPitFill(0xCA, 0xCF, 0xD2);
const QColor kPitEdge(0x70, 0x7B, 0x7C);
const QColor kBridgeGreen(0x11, 0x7A, 0x65);
const QColor kBridgeRed(0xC0, 0x39, 0x2B);
const QColor kStub(0xBD, 0xC3, 0xC7);

// Test pictures: each bridge picture has a coloured end (pointing to 12 o'clock
// when unturned) and a grey tail; each motor icon a left and a right colour.
const QColor kTail(0x60, 0x60, 0x60);
// Each bridge picture gets its own end colour so a check can tell which of the four pictures the
// drawing picked.
const QColor kDS(0xFF, 0x00, 0xFF);
const QColor kDSL(0xFF, 0x80, 0x00);
const QColor kDS24(0x00, 0xFF, 0xFF);
const QColor kDS24L(0x80, 0x00, 0xFF);
// Motor icons with different left and right halves show which way an icon was turned. The stop
// pictures are a single colour because they are not expected to turn.
const QColor kCwLeft(0xFF, 0x00, 0x00), kCwRight(0x00, 0x00, 0xFF);
const QColor kCcwLeft(0x00, 0xFF, 0x00), kCcwRight(0xFF, 0x00, 0xFF);
const QColor kStop(0x80, 0x40, 0x00);
const QColor kEStop(0x00, 0x80, 0x80);

// Checks look for the end 60 px out along the bridge's track and for the tail 60 px the other way,
// so each half is long enough to cover its point.
QPixmap bridgePicture(const QColor &end)
{
    QPixmap pixmap(24, 200);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(0, 0, 24, 100, end);
    p.fillRect(0, 100, 24, 100, kTail);
    return pixmap;
}

// Not filled first, but both halves are painted over the whole 16×16 area.
QPixmap iconPicture(const QColor &left, const QColor &right)
{
    QPixmap pixmap(16, 16);
    QPainter p(&pixmap);
    p.fillRect(0, 0, 8, 16, left);
    p.fillRect(8, 0, 8, 16, right);
    return pixmap;
}

TurntablePictures testPictures()
{
    TurntablePictures pictures;
    pictures.bridge48 = bridgePicture(kDS);
    pictures.bridge48Unknown = bridgePicture(kDSL);
    pictures.bridge24 = bridgePicture(kDS24);
    pictures.bridge24Unknown = bridgePicture(kDS24L);
    pictures.motorClockwise = iconPicture(kCwLeft, kCwRight);
    pictures.motorCounterClockwise = iconPicture(kCcwLeft, kCcwRight);
    pictures.motorStopped = iconPicture(kStop, kStop);
    pictures.motorEmergencyStop = iconPicture(kEStop, kEStop);
    return pictures;
}

// The image starts white, not background grey, so a check that finds kBackground shows that the
// drawing painted it.
QImage render(const TurntableSnapshot &snapshot, const TurntablePictures &pictures = testPictures())
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawTurntable(painter, snapshot, pictures);
    painter.end();
    return image;
}

// Compares the three colour channels, each within the tolerance; alpha is ignored.
bool close(QRgb pixel, const QColor &c, int tolerance)
{
    return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance
        && std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

// True when a pixel within `radius` of `at` has colour `c`.
bool hasColourNear(const QImage &image, QPointF at, const QColor &c, int radius = 1, int tolerance = 30)
{
    const int cx = static_cast<int>(std::floor(at.x()));
    const int cy = static_cast<int>(std::floor(at.y()));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (image.valid(x, y) && close(image.pixel(x, y), c, tolerance))
                return true;
    return false;
}

// Only builds failure messages; the point is truncated to pick the pixel.
QString describe(const QImage &image, QPointF at)
{
    const QRgb p = image.pixel(static_cast<int>(at.x()), static_cast<int>(at.y()));
    return QStringLiteral("(%1, %2) is %3,%4,%5")
        .arg(at.x(), 0, 'f', 1)
        .arg(at.y(), 0, 'f', 1)
        .arg(qRed(p))
        .arg(qGreen(p))
        .arg(qBlue(p));
}

// Track n at radius r: clockwise from 12 o'clock, a 48th of a turn per step (two with 24 positions).
QPointF trackPoint(int n, int maxSensor, double r)
{
    const double phi = n * (48 / maxSensor) * 0.1308997;
    return {120.0 + r * std::sin(phi), 120.0 - r * std::cos(phi)};
}

// Sensor angle a at radius r: angle 0 at 9 o'clock, growing clockwise, 16384 a turn.
QPointF sensorPoint(double a, double r)
{
    const double theta = (180.0 - a / 45.51111) * 3.14159 / 180.0;
    return {120.0 + r * std::cos(theta), 120.0 - r * std::sin(theta)};
}

enum class Ink { None, Black, Green, Red };

// Classifies the ink of the text whose baseline starts at `anchor`.
QList<Ink> inksOfText(const QImage &image, QPointF anchor)
{
    bool black = false, green = false, red = false;
    const int ax = static_cast<int>(anchor.x()), ay = static_cast<int>(anchor.y());
    // The middle of the glyphs only: neighbouring numbers come close to the corners.
    for (int y = ay - 8; y <= ay - 1; ++y)
        for (int x = ax + 1; x <= ax + 11; ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Each channel test is loose enough for antialiased edges but keeps the colours apart:
            // black is dark in all three channels, while green and red need one strong channel
            // with the other two low.
            black = black || (r < 90 && g < 90 && b < 90);
            green = green || (g > 110 && r < 70 && b < 70);
            red = red || (r > 110 && g < 70 && b < 70);
        }
    // The list is built in a fixed order, so text mixing inks yields several entries and fails a
    // one-entry compare.
    QList<Ink> inks;
    if (black)
        inks << Ink::Black;
    if (green)
        inks << Ink::Green;
    if (red)
        inks << Ink::Red;
    return inks;
}

// The track point at radius 109, moved 5 px left and 4 px down, is where the number's baseline
// starts, so its digits sit around that point. Track 48 of 48 gives (115, 15).
QPointF numberAnchor(int i, int maxSensor)
{
    const double phi = i * (48 / maxSensor) * 0.1308997;
    return {115.0 + 109.0 * std::sin(phi), 124.0 - 109.0 * std::cos(phi)};
}

enum class Lean { Red, Green, Blue };

// Pixels within 11 px of `centre` that the eye takes for ink of one colour:
// antialiased pixels count once the ink covers at least 40 % of them.
QList<QPoint> inkAround(const QImage &image, QPointF centre, Lean lean)
{
    QList<QPoint> pixels;
    for (int y = int(centre.y()) - 11; y <= int(centre.y()) + 11; ++y)
        for (int x = int(centre.x()) - 11; x <= int(centre.x()) + 11; ++x) {
            if (!image.valid(x, y) || std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > 11.0)
                continue;
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Over the F0F0F0 background the channels the ink lacks fall with its cover.
            const int lacking = lean == Lean::Red ? std::max(g, b) : lean == Lean::Green ? std::max(r, b) : std::max(r, g);
            const int own = lean == Lean::Red ? r : lean == Lean::Green ? g : b;
            // Pure red at 40 % cover over 240 leaves green and blue at 240 × 0.6 = 144, the limit
            // used here. The rule own − lacking > 30 keeps grey edge pixels out, since their
            // channels are nearly equal.
            if (lacking <= 144 && own - lacking > 30)
                pixels << QPoint(x, y);
        }
    return pixels;
}

// Clear pixels between the nearest two of the sets, along a row or a column;
// -1 when they share a pixel.
int gapBetween(const QList<QPoint> &a, const QList<QPoint> &b)
{
    int nearest = std::numeric_limits<int>::max();
    for (const QPoint &p : a)
        for (const QPoint &q : b)
            nearest = std::min(nearest, std::max(std::abs(p.x() - q.x()), std::abs(p.y() - q.y())));
    // Empty sets leave nearest at the int maximum, so callers check that both sets are non-empty
    // first.
    return nearest - 1;
}

// 222 lies below the 240 background in every channel, so only pixels clearly darker in all three
// count.
bool anyDarkerThanBackgroundIn(const QImage &image, const QRect &box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) < 222 && qGreen(p) < 222 && qBlue(p) < 222)
                return true;
        }
    return false;
}

// The box of a setup label, whose baseline starts left of and below the point at radius 114.
QRect labelBox(double angle)
{
    const double theta = (180.0 - angle / 45.51111) * 3.14159 / 180.0;
    // 114 is the label radius and also the centre 120 less 6; 126 is the centre plus 6. Angle 4096
    // gives x 114, y 12 and a box from (113, 1) to (127, 13).
    const int x = static_cast<int>(114.0 + 114.0 * std::cos(theta));
    const int y = static_cast<int>(126.0 - 114.0 * std::sin(theta));
    return QRect(QPoint(x - 1, y - 11), QPoint(x + 13, y + 1));
}

// A long stub at each angle, reaching from radius 80 to 100, labelled or not.
void checkLongStubs(const QImage &image, std::initializer_list<double> angles, bool labelled)
{
    for (double angle : angles) {
        for (double r : {80.0, 100.0}) {
            const QPointF at = sensorPoint(angle, r);
            QVERIFY2(hasColourNear(image, at, kStub, 1, 12), qPrintable(describe(image, at)));
        }
        // The label check runs once per angle and must match labelled, so it also proves that no
        // label is drawn where none is expected.
        QVERIFY2(anyDarkerThanBackgroundIn(image, labelBox(angle)) == labelled, qPrintable(QString::number(angle)));
    }
}

// A zeroPoint of −1 and recorded cells of −1 mark nothing as set, so only what a test sets is
// drawn.
TurntableSnapshot setupSnapshot(qint64 phase)
{
    TurntableSnapshot s;
    s.setupPhase = phase;
    s.zeroPoint = -1;
    s.recorded.fill(-1);
    return s;
}

// Editing, the bridge at the zero point 0, every row absent at angle 100.
TurntableSnapshot emptyEditSnapshot()
{
    TurntableSnapshot s = setupSnapshot(3);
    s.zeroPoint = 0;
    s.sensorAngle = 0;
    for (auto &row : s.table)
        row = {100, 0};
    return s;
}

} // namespace

// Needed so the Ink enum can be a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Ink)

class DrawingTest : public QObject
{
    Q_OBJECT
private slots:
    void backgroundInBothViews_data()
    {
        QTest::addColumn<qint64>("phase");
        QTest::newRow("sensor view") << qint64(0);
        QTest::newRow("setup view") << qint64(1);
    }
    // Both the sensor view and the setup view must paint the background, which is checked at three
    // corners.
    void backgroundInBothViews()
    {
        QFETCH(qint64, phase);
        TurntableSnapshot s = setupSnapshot(phase);
        const QImage image = render(s);
        for (QPointF corner : {QPointF(3, 3), QPointF(236, 3), QPointF(236, 236)})
            QVERIFY2(hasColourNear(image, corner, kBackground, 0, 0), qPrintable(describe(image, corner)));
    }

    // Position 0 means unknown, giving the Unknown picture, not turned. Position 48 is a full turn
    // back to 12 o'clock. With 24 tracks each step is two 48ths, so position 6 lies at 3 o'clock.
    void bridgePictureAndTurn_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QColor>("picture");
        QTest::newRow("48, position unknown: unturned") << 48 << 0 << kDSL;
        QTest::newRow("48, position 12: 3 o'clock") << 48 << 12 << kDS;
        QTest::newRow("48, position 30") << 48 << 30 << kDS;
        QTest::newRow("48, position 48: 12 o'clock") << 48 << 48 << kDS;
        QTest::newRow("48, position 5") << 48 << 5 << kDS;
        QTest::newRow("24, position unknown: unturned") << 24 << 0 << kDS24L;
        QTest::newRow("24, position 6: 3 o'clock") << 24 << 6 << kDS24;
        QTest::newRow("24, position 13") << 24 << 13 << kDS24;
        QTest::newRow("24, position 20") << 24 << 20 << kDS24;
    }
    void bridgePictureAndTurn()
    {
        QFETCH(int, maxSensor);
        QFETCH(int, position);
        QFETCH(QColor, picture);
        TurntableSnapshot s;
        s.maxSensor = maxSensor;
        s.position = position;
        const QImage image = render(s);
        // End and tail lie 60 px either way along the track. The side point, a quarter turn on,
        // must be bare background, so the bridge does not reach 60 px sideways. Position 12 of 48
        // gives end (180, 120), tail (60, 120) and side (120, 180).
        const QPointF end = trackPoint(position, maxSensor, 60);
        const QPointF tail = trackPoint(position, maxSensor, -60);
        const QPointF side = trackPoint(position + maxSensor / 4, maxSensor, 60);
        QVERIFY2(hasColourNear(image, end, picture, 0, 10), qPrintable(describe(image, end)));
        QVERIFY2(hasColourNear(image, tail, kTail, 0, 10), qPrintable(describe(image, tail)));
        QVERIFY2(hasColourNear(image, side, kBackground, 0, 0), qPrintable(describe(image, side)));
    }

    // The bridge is drawn within its area only, so that area must hold every
    // inked pixel of the pictures, and the pixels around it that the smoothing
    // blends into, at every track's turn about the centre.
    void bridgeAreaHoldsThePictures_data()
    {
        QTest::addColumn<bool>("program");
        QTest::newRow("program pictures") << true;
        QTest::newRow("test pictures") << false;
    }
    void bridgeAreaHoldsThePictures()
    {
        QFETCH(bool, program);
        const TurntableImages images = TurntableImages::of(program ? TurntablePictures::fromResources() : testPictures());
        QVERIFY(!images.bridgeArea.isEmpty());
        for (const QImage *picture : {&images.bridge48, &images.bridge48Unknown, &images.bridge24, &images.bridge24Unknown}) {
            const QImage argb = picture->convertToFormat(QImage::Format_ARGB32);
            // The inked pixels farthest from the centre, where the area ends.
            QList<QPointF> rim;
            double farthest = 0.0;
            // The first pass finds the farthest inked pixel from the picture's centre; the second
            // keeps every inked pixel within 2 px of that distance as the rim.
            for (int pass = 0; pass < 2; ++pass)
                for (int y = 0; y < argb.height(); ++y)
                    for (int x = 0; x < argb.width(); ++x) {
                        if (qAlpha(argb.pixel(x, y)) == 0)
                            continue;
                        const QPointF from(x + 0.5 - argb.width() / 2.0, y + 0.5 - argb.height() / 2.0);
                        const double d = std::hypot(from.x(), from.y());
                        if (pass == 0)
                            farthest = std::max(farthest, d);
                        else if (d > farthest - 2.0)
                            rim << from;
                    }
            // A picture with no inked pixels would leave nothing to check and pass silently.
            QVERIFY(!rim.isEmpty());
            for (int track = 0; track < 48; ++track) {
                // Steps through the 48 track turns, a 48th of a full turn apart, which also covers
                // every turn the 24-track pictures take.
                const double turn = track * 2.0 * M_PI / 48.0;
                for (const QPointF &from : rim) {
                    // Rotates the rim offset by the turn about the image centre (120, 120).
                    const QPointF at(120.0 + from.x() * std::cos(turn) - from.y() * std::sin(turn),
                                     120.0 + from.x() * std::sin(turn) + from.y() * std::cos(turn));
                    // Every pixel whose centre lies within a pixel's diagonal of
                    // the inked one's takes some of it in the smoothing.
                    for (int py = int(std::floor(at.y() - 2)); py <= int(at.y() + 2); ++py)
                        for (int px = int(std::floor(at.x() - 2)); px <= int(at.x() + 2); ++px)
                            if (std::hypot(px + 0.5 - at.x(), py + 0.5 - at.y()) <= M_SQRT2)
                                QVERIFY2(images.bridgeArea.contains(QPoint(px, py)),
                                         qPrintable(QStringLiteral("pixel %1,%2 at track %3").arg(px).arg(py).arg(track)));
                }
            }
        }
    }

    void missingPicturesDrawNothing()
    {
        // Null pictures must draw nothing, so the bridge end, the centre and the motor icon's
        // place all stay background.
        TurntableSnapshot s;
        s.position = 12;
        s.motorStatus = 1;
        const QImage image = render(s, TurntablePictures{});
        QVERIFY(hasColourNear(image, trackPoint(12, 48, 60), kBackground, 0, 0));
        QVERIFY(hasColourNear(image, QPointF(120, 120), kBackground, 0, 0));
        QVERIFY(hasColourNear(image, QPointF(15, 220), kBackground, 0, 0));
    }

    void programPicturesAreDrawn_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("motorStatus");
        QTest::newRow("48, bridge at 12, turning clockwise") << 48 << 12 << 1;
        QTest::newRow("48, position unknown, stopped") << 48 << 0 << 0;
        QTest::newRow("24, bridge at 6, turning counter-clockwise") << 24 << 6 << 2;
        QTest::newRow("24, position unknown, emergency stop") << 24 << 0 << 3;
    }
    void programPicturesAreDrawn()
    {
        QFETCH(int, maxSensor);
        QFETCH(int, position);
        QFETCH(int, motorStatus);
        // The program's own pictures come from resources and must all be present. Their colours
        // are not known here, so the checks below only ask that something other than background
        // appears.
        const TurntablePictures pictures = TurntablePictures::fromResources();
        for (const QPixmap *picture : {&pictures.bridge48, &pictures.bridge48Unknown, &pictures.bridge24,
                                       &pictures.bridge24Unknown, &pictures.motorClockwise,
                                       &pictures.motorCounterClockwise, &pictures.motorStopped,
                                       &pictures.motorEmergencyStop})
            QVERIFY(!picture->isNull());
        TurntableSnapshot s;
        s.maxSensor = maxSensor;
        s.position = position;
        s.motorStatus = motorStatus;
        s.iconAngle = 45;
        const QImage image = render(s, pictures);
        // The bridge covers the centre and reaches towards its track; the motor icon sits at (15, 220).
        QVERIFY(!hasColourNear(image, QPointF(120, 120), kBackground, 0, 6));
        QVERIFY(!hasColourNear(image, trackPoint(position, maxSensor, 60), kBackground, 0, 6));
        bool iconDrawn = false;
        for (int y = 214; y <= 226; ++y)
            for (int x = 9; x <= 21; ++x)
                iconDrawn = iconDrawn || !close(image.pixel(x, y), kBackground, 6);
        QVERIFY(iconDrawn);
    }

    void targetRing_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<int>("target");
        // elsewhere is another track whose ring spot must stay free of blue.
        QTest::addColumn<int>("elsewhere");
        QTest::newRow("48, target 48 at 12 o'clock") << 48 << 48 << 12;
        QTest::newRow("48, target 7") << 48 << 7 << 48;
        QTest::newRow("48, target 30") << 48 << 30 << 6;
        QTest::newRow("24, target 24") << 24 << 24 << 12;
        QTest::newRow("24, target 5") << 24 << 5 << 10;
    }
    void targetRing()
    {
        QFETCH(int, maxSensor);
        QFETCH(int, target);
        QFETCH(int, elsewhere);
        TurntableSnapshot s;
        s.maxSensor = maxSensor;
        s.target = target;
        const QImage image = render(s);
        // The ring sits around the track point at radius 109 and passes 8 px from it in all four
        // directions; a tolerance of 110 admits antialiased blue.
        const QPointF centre = trackPoint(target, maxSensor, 109);
        for (QPointF offset : {QPointF(8, 0), QPointF(-8, 0), QPointF(0, 8), QPointF(0, -8)}) {
            const QPointF at = centre + offset;
            QVERIFY2(hasColourNear(image, at, kBlue, 1, 110), qPrintable(describe(image, at)));
        }
        const QPointF other = trackPoint(elsewhere, maxSensor, 109) + QPointF(8, 0);
        QVERIFY2(!hasColourNear(image, other, kBlue, 1, 110), qPrintable(describe(image, other)));
    }

    void numbersAllRoundInBlack_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::newRow("48 positions") << 48;
        QTest::newRow("24 positions") << 24;
    }
    void numbersAllRoundInBlack()
    {
        QFETCH(int, maxSensor);
        TurntableSnapshot s;
        s.maxSensor = maxSensor;
        s.target = 0; // keep the ring out of the way
        const QImage image = render(s, TurntablePictures{});
        // Every number from 1 to maxSensor must be black alone when no sensor state is set.
        for (int i = 1; i <= maxSensor; ++i)
            QVERIFY2(inksOfText(image, numberAnchor(i, maxSensor)) == QList<Ink>{Ink::Black},
                     qPrintable(QStringLiteral("number %1").arg(i)));
    }

    void numberColourBySensorState_data()
    {
        QTest::addColumn<int>("maxSensor");
        QTest::addColumn<int>("state");
        QTest::addColumn<Ink>("ink");
        // State 2 draws red and state 1 green; 3 and 0 both draw black.
        QTest::newRow("48, active now: red") << 48 << 2 << Ink::Red;
        QTest::newRow("48, was active: green") << 48 << 1 << Ink::Green;
        QTest::newRow("48, other value: black") << 48 << 3 << Ink::Black;
        QTest::newRow("48, not seen: black") << 48 << 0 << Ink::Black;
        QTest::newRow("24, active now: red") << 24 << 2 << Ink::Red;
        QTest::newRow("24, was active: green") << 24 << 1 << Ink::Green;
    }
    void numberColourBySensorState()
    {
        QFETCH(int, maxSensor);
        QFETCH(int, state);
        QFETCH(Ink, ink);
        TurntableSnapshot s;
        s.maxSensor = maxSensor;
        s.target = 0;
        s.sensorActive[4] = state; // track 5
        const QImage image = render(s, TurntablePictures{});
        QCOMPARE(inksOfText(image, numberAnchor(5, maxSensor)), QList<Ink>{ink});
        // Tracks 6 and 4 stay black, so the cell at index 4 colours track 5 only.
        QCOMPARE(inksOfText(image, numberAnchor(6, maxSensor)), QList<Ink>{Ink::Black});
        QCOMPARE(inksOfText(image, numberAnchor(4, maxSensor)), QList<Ink>{Ink::Black});
    }

    // The numbers must stay readable: no two neighbours touch, and the target
    // ring runs clear of the digits it circles, whichever number it circles.
    void numbersStandApart_data() { numbersAllRoundInBlack_data(); }
    // The numbers come from glyphs shaped once: each must show exactly the
    // pixels of its text drawn at the same point, wherever that falls between
    // pixels, in each of its colours.
    void numberDrawsAsItsText_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("green") << QColor(0x00, 0xC0, 0x00);
        QTest::newRow("red") << QColor(0xC0, 0x00, 0x00);
    }
    void numberDrawsAsItsText()
    {
        QFETCH(QColor, colour);
        const QRawFont font = QRawFont::fromFont(trackNumberFont());
        for (int n = 1; n <= 48; ++n) {
            // Baselines at every sixteenth of a pixel, and the text's own rounding.
            const QPointF at(20.0 + 4.0 * (n % 12) + n / 16.0, 30.0 + 11.0 * (n / 12) + (n % 16) / 16.0 + 0.03);
            QImage glyphs(240, 240, QImage::Format_ARGB32_Premultiplied), text = glyphs;
            glyphs.fill(kBackground);
            text.fill(kBackground);
            QPainter g(&glyphs), t(&text);
            g.setPen(colour);
            drawTrackNumber(g, font, n, at);
            t.setPen(colour);
            t.setFont(trackNumberFont());
            // The reference text is zero-padded to two digits, the form the track numbers take.
            t.drawText(at, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
            g.end();
            t.end();
            // QImage equality compares every pixel, so any shift or different antialiasing fails.
            QVERIFY2(glyphs == text, qPrintable(QStringLiteral("number %1").arg(n)));
            QImage plain = text;
            plain.fill(kBackground);
            // Guards against two blank images comparing equal: the text must have drawn something.
            QVERIFY(text != plain);
        }
    }

    void numbersStandApart()
    {
        QFETCH(int, maxSensor);
        TurntableSnapshot s;
        s.maxSensor = maxSensor;
        for (int i = 1; i <= maxSensor; ++i)
            s.sensorActive[static_cast<size_t>(i - 1)] = i % 2 ? 2 : 1; // red and green in turn
        const QImage image = render(s, TurntablePictures{});
        for (int i = 1; i <= maxSensor; ++i) {
            // Wraps from the last track back to 1, so the pair across 12 o'clock is checked too.
            const int next = i % maxSensor + 1;
            // Odd tracks are red and even ones green, so inkAround can tell a number from its
            // neighbour even where they come close.
            const QList<QPoint> number = inkAround(image, trackPoint(i, maxSensor, 109), i % 2 ? Lean::Red : Lean::Green);
            const QList<QPoint> neighbour =
                inkAround(image, trackPoint(next, maxSensor, 109), next % 2 ? Lean::Red : Lean::Green);
            // More than 10 pixels each shows that both numbers were found before the gap is
            // measured.
            QVERIFY2(number.size() > 10 && neighbour.size() > 10, qPrintable(QStringLiteral("number %1").arg(i)));
            const int gap = gapBetween(number, neighbour);
            QVERIFY2(gap >= 1, qPrintable(QStringLiteral("numbers %1 and %2: gap %3").arg(i).arg(next).arg(gap)));
        }
    }

    void targetRingClearOfItsNumber_data() { numbersStandApart_data(); }
    void targetRingClearOfItsNumber()
    {
        QFETCH(int, maxSensor);
        for (int target = 1; target <= maxSensor; ++target) {
            TurntableSnapshot s;
            s.maxSensor = maxSensor;
            s.target = target;
            // The circled number is drawn red so that its pixels separate from the blue ring
            // around the same centre.
            s.sensorActive[static_cast<size_t>(target - 1)] = 2;
            const QImage image = render(s, TurntablePictures{});
            const QPointF centre = trackPoint(target, maxSensor, 109);
            const auto radius = [&centre](QPoint p) { return std::hypot(p.x() + 0.5 - centre.x(), p.y() + 0.5 - centre.y()); };
            const QList<QPoint> ring = inkAround(image, centre, Lean::Blue);
            const QList<QPoint> digits = inkAround(image, centre, Lean::Red);
            QVERIFY(ring.size() > 20 && digits.size() > 10);
            // Every digit lies nearer the ring's centre than the ring's own inner edge.
            double outermostDigit = 0.0, innermostRing = 100.0;
            for (QPoint p : digits)
                outermostDigit = std::max(outermostDigit, radius(p));
            for (QPoint p : ring)
                innermostRing = std::min(innermostRing, radius(p));
            QVERIFY2(outermostDigit < innermostRing,
                     qPrintable(QStringLiteral("target %1: digits reach %2 px out, the ring starts at %3 px")
                                    .arg(target)
                                    .arg(outermostDigit, 0, 'f', 2)
                                    .arg(innermostRing, 0, 'f', 2)));
        }
    }

    void cellsPastTheTrackCountAreNotRead()
    {
        TurntableSnapshot s;
        s.maxSensor = 24;
        s.target = 0;
        // Cells 24 to 47 are red, yet every number on a 24-track dial must stay black.
        for (size_t i = 24; i < 48; ++i)
            s.sensorActive[i] = 2;
        const QImage image = render(s, TurntablePictures{});
        for (int i = 1; i <= 24; ++i)
            QCOMPARE(inksOfText(image, numberAnchor(i, 24)), QList<Ink>{Ink::Black});
    }

    void motorIcon_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("iconAngle");
        // Where the picture's left and right halves end up, relative to (15, 220).
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::addColumn<QPointF>("leftAt");
        // Clockwise turns the icon by iconAngle, so at 90 the left half moves up.
        // Counter-clockwise turns it by 360 − iconAngle, so 90 puts the left half below and 0
        // leaves it unturned. The stop and emergency-stop pictures stay unturned, and states 4 and
        // −1 use the stop picture.
        QTest::newRow("clockwise, unturned") << 1 << 0 << kCwLeft << kCwRight << QPointF(-4, 0);
        QTest::newRow("clockwise, 90: left half on top") << 1 << 90 << kCwLeft << kCwRight << QPointF(0, -4);
        QTest::newRow("clockwise, 180") << 1 << 180 << kCwLeft << kCwRight << QPointF(4, 0);
        QTest::newRow("counter-clockwise, 90 turns 270") << 2 << 90 << kCcwLeft << kCcwRight << QPointF(0, 4);
        QTest::newRow("counter-clockwise, 0 turns 360") << 2 << 0 << kCcwLeft << kCcwRight << QPointF(-4, 0);
        QTest::newRow("emergency stop, never turned") << 3 << 90 << kEStop << kEStop << QPointF(-4, 0);
        QTest::newRow("stopped") << 0 << 90 << kStop << kStop << QPointF(-4, 0);
        QTest::newRow("unknown state drawn as stopped") << 4 << 90 << kStop << kStop << QPointF(-4, 0);
        QTest::newRow("negative state drawn as stopped") << -1 << 0 << kStop << kStop << QPointF(-4, 0);
    }
    void motorIcon()
    {
        QFETCH(int, status);
        QFETCH(int, iconAngle);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        QFETCH(QPointF, leftAt);
        TurntableSnapshot s;
        s.motorStatus = status;
        s.iconAngle = iconAngle;
        const QImage image = render(s);
        const QPointF centre(15, 220);
        // Checks the left colour 4 px to one side of the centre and the right colour 4 px to the
        // other.
        QVERIFY2(hasColourNear(image, centre + leftAt, left, 0, 10), qPrintable(describe(image, centre + leftAt)));
        QVERIFY2(hasColourNear(image, centre - leftAt, right, 0, 10), qPrintable(describe(image, centre - leftAt)));
        // Drawn only around its centre: 10 pixels away is background.
        QVERIFY(hasColourNear(image, centre + QPointF(11, -11), kBackground, 0, 0));
    }

    void halfDiscsPitAndBridgeLine_data()
    {
        QTest::addColumn<qint64>("zeroPoint");
        QTest::addColumn<qint64>("sensorAngle");
        QTest::addColumn<qint64>("split");
        // With no zero point (−1), the split between the half discs follows the bridge's sensor
        // angle. Once a zero point is set, the split stays there whatever the bridge angle.
        QTest::newRow("no zero point: split follows bridge at 0") << qint64(-1) << qint64(0) << qint64(0);
        QTest::newRow("no zero point: bridge at 3000") << qint64(-1) << qint64(3000) << qint64(3000);
        QTest::newRow("no zero point: bridge at 9000") << qint64(-1) << qint64(9000) << qint64(9000);
        QTest::newRow("no zero point: bridge at 16000") << qint64(-1) << qint64(16000) << qint64(16000);
        QTest::newRow("zero point 2000, bridge elsewhere") << qint64(2000) << qint64(9000) << qint64(2000);
        QTest::newRow("zero point 12000") << qint64(12000) << qint64(500) << qint64(12000);
    }
    void halfDiscsPitAndBridgeLine()
    {
        QFETCH(qint64, zeroPoint);
        QFETCH(qint64, sensorAngle);
        QFETCH(qint64, split);
        TurntableSnapshot s = setupSnapshot(1);
        s.zeroPoint = zeroPoint;
        s.sensorAngle = sensorAngle;
        const QImage image = render(s);

        // Green from the split clockwise over half a turn, red over the other half.
        for (double quarter : {0.25, 0.5, 0.75}) {
            // 8192 is half a turn. With split 2000, green is sampled at 4048, 6096 and 8144, and
            // red at 12240, 14288 and 16336.
            const QPointF green = sensorPoint(split + 8192 * quarter, 90);
            const QPointF red = sensorPoint(split + 8192 + 8192 * quarter, 90);
            QVERIFY2(hasColourNear(image, green, kGreenHalf, 0, 4), qPrintable(describe(image, green)));
            QVERIFY2(hasColourNear(image, red, kRedHalf, 0, 4), qPrintable(describe(image, red)));
        }
        // The pit and its edge, away from the bridge line.
        const QPointF pit = sensorPoint(sensorAngle + 4096, 40);
        // A quarter turn from the bridge line keeps the pit samples clear of it; the edge is
        // sampled at radius 74.
        const QPointF edge = sensorPoint(sensorAngle + 4096, 74);
        QVERIFY2(hasColourNear(image, pit, kPitFill, 0, 4), qPrintable(describe(image, pit)));
        QVERIFY2(hasColourNear(image, edge, kPitEdge, 0, 10), qPrintable(describe(image, edge)));
        // Green end towards the sensor angle, red end half a turn away.
        for (double r : {20.0, 45.0, 65.0}) {
            const QPointF green = sensorPoint(sensorAngle, r);
            const QPointF red = sensorPoint(sensorAngle + 8192, r);
            QVERIFY2(hasColourNear(image, green, kBridgeGreen, 1, 25), qPrintable(describe(image, green)));
            QVERIFY2(hasColourNear(image, red, kBridgeRed, 1, 25), qPrintable(describe(image, red)));
        }
        // At radius 80 the green end must be gone, so the bridge line ends short of 80.
        const QPointF beyond = sensorPoint(sensorAngle, 80);
        QVERIFY2(!hasColourNear(image, beyond, kBridgeGreen, 1, 40), qPrintable(describe(image, beyond)));
        // The centre dot.
        QVERIFY(hasColourNear(image, QPointF(120, 120), Qt::black, 1, 40));
    }

    void firstSideStubs()
    {
        TurntableSnapshot s = setupSnapshot(1);
        s.zeroPoint = 0;
        s.sensorAngle = 0;
        const qint64 a = 1000;
        // Expected at 1000, one full turn of 16384 less.
        s.recorded[1] = 16384 + a; // track 2, unwrapped past the zero point
        s.recorded[4] = 5000;      // track 5
        const QImage image = render(s);

        // Each recorded angle gives labelled long stubs both at the angle and half a turn (8192)
        // on.
        checkLongStubs(image, {double(a), double(a + 8192), 5000.0, 5000.0 + 8192}, true);
        // Empty cells give nothing: no stub and no label at the angle of an unused row.
        const QPointF empty = sensorPoint(3000, 95);
        QVERIFY2(!hasColourNear(image, empty, kStub, 1, 12), qPrintable(describe(image, empty)));
        QVERIFY(!anyDarkerThanBackgroundIn(image, labelBox(3000)));
    }

    void tableStubsByFlag_data()
    {
        QTest::addColumn<qint64>("phase");
        // Phases 2 and 3 draw from table rather than from recorded.
        QTest::newRow("recording the other side") << qint64(2);
        QTest::newRow("editing") << qint64(3);
    }
    void tableStubsByFlag()
    {
        QFETCH(qint64, phase);
        TurntableSnapshot s = setupSnapshot(phase);
        s.zeroPoint = 0;
        s.sensorAngle = 0;
        // Row 2 (tracks 3 and 27) recorded; row 5 (tracks 6 and 30) not, though row 29's own flag is set.
        s.table[2] = {3000, 1};
        s.table[26] = {3000 + 8000, 0};
        s.table[5] = {6000, 0};
        s.table[29] = {6000 + 8300, 1};
        for (size_t j : {size_t(0), size_t(1), size_t(3), size_t(4)}) // other rows far away from the checks
            s.table[j] = s.table[j + 24] = {100, 0};
        for (size_t j = 6; j < 24; ++j)
            s.table[j] = s.table[j + 24] = {100, 0};
        const QImage image = render(s);

        // Row 2's flag of 1 gives long, labelled stubs at both its own angle and its partner's,
        // even though row 26's flag is 0.
        checkLongStubs(image, {3000.0, 11000.0}, true);
        // Row 5's flag of 0 gives short stubs at both angles: stub colour at radius 80, none at
        // 95, and no label, although row 29's flag is 1.
        for (double angle : {6000.0, 14300.0}) {
            const QPointF inner = sensorPoint(angle, 80);
            const QPointF outer = sensorPoint(angle, 95);
            QVERIFY2(hasColourNear(image, inner, kStub, 1, 12), qPrintable(describe(image, inner)));
            QVERIFY2(!hasColourNear(image, outer, kStub, 1, 12), qPrintable(describe(image, outer)));
            QVERIFY2(!anyDarkerThanBackgroundIn(image, labelBox(angle)), qPrintable(QString::number(angle)));
        }
    }

    // A table read from the controller keeps its flag bytes as they came: a
    // flag of 2 is not 0, so the stubs are long, and not 1, so no labels.
    void tableFlagTwoGivesLongStubsWithoutLabels()
    {
        TurntableSnapshot s = emptyEditSnapshot();
        s.table[2] = {3000, 2};
        s.table[26] = {11000, 2};
        const QImage image = render(s);
        checkLongStubs(image, {3000.0, 11000.0}, false);
    }

    void anglesPastOneTurnAreReducedOnce()
    {
        TurntableSnapshot s = emptyEditSnapshot();
        // 16384 + 4000 and 16384 + 12000 must show at 4000 and 12000, with one turn taken off.
        s.table[7] = {16384 + 4000, 1};
        s.table[31] = {16384 + 12000, 1};
        const QImage image = render(s);
        for (double angle : {4000.0, 12000.0}) {
            const QPointF at = sensorPoint(angle, 100);
            QVERIFY2(hasColourNear(image, at, kStub, 1, 12), qPrintable(describe(image, at)));
        }
    }

    void extremeInputsDoNotCrash()
    {
        // Only checks that render returns, for values far outside the usual ranges: zero tracks, a
        // position past 48, a negative target, and an icon angle near the qint64 limit.
        TurntableSnapshot s;
        s.maxSensor = 0;
        s.position = 127;
        s.target = -5;
        s.iconAngle = std::numeric_limits<qint64>::max() / 1000;
        s.motorStatus = 2;
        render(s);
        s = setupSnapshot(3);
        // Covers setup views with every angle at the qint64 limits, in both the table and the
        // recorded cells.
        s.zeroPoint = std::numeric_limits<qint64>::max();
        s.sensorAngle = std::numeric_limits<qint64>::min() / 1000;
        for (auto &row : s.table)
            row = {std::numeric_limits<qint64>::max(), 1};
        render(s);
        s = setupSnapshot(1);
        s.recorded.fill(std::numeric_limits<qint64>::max());
        render(s);
    }
};

ORVANEL_TEST_MAIN(DrawingTest)
#include "tst_drawing.moc"
