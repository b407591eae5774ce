/*
 * Checks the application's picture set through Pictures::get and the accessor functions named
 * after each picture. Each data-driven slot has a _data slot that QtTest runs first to build its
 * rows, and the test slot then fetches one row per run. The checks cover the pixel size of each
 * picture, expected colours at sampled points, left-right symmetry of the turntables and where
 * their tracks appear, mirrored arrows, centred motor icons and a see-through area beside the
 * logo. Pixel checks go through helpers that work on ARGB32 copies and allow a tolerance, so
 * anti-aliased edges do not fail them.
 */
#include "ui/pictures.h"
#include "testmain.h"

#include <QImage>
#include <QtMath>

namespace {

// Converting to ARGB32 gives every picture the same pixel format, so the pixel() and qAlpha()
// reads below behave the same whatever format the pixmap was stored in.
QImage imageOf(const QString &name)
{
    return Pictures::get(name).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A pixel counts as near only if it is nearly opaque (alpha above 200) and each colour channel is
// within tolerance of the wanted one. A see-through pixel therefore never matches. For example,
// 0xFF10226A against 0x012169 differs by 15, 1 and 1, which passes the default tolerance of 40.
bool near(QRgb pixel, QRgb want, int tolerance = 40)
{
    return qAlpha(pixel) > 200 && qAbs(qRed(pixel) - qRed(want)) <= tolerance
        && qAbs(qGreen(pixel) - qGreen(want)) <= tolerance
        && qAbs(qBlue(pixel) - qBlue(want)) <= tolerance;
}

// Counts pixels with alpha above 64 inside area. The loops run up to bottom() and right(), which
// are inclusive in QRect, so a 7 x 7 rect covers exactly 49 pixels.
int visiblePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64)
                ++count;
    return count;
}

// Pixels whose colour or opacity differs clearly between the two images.
int differingPixels(const QImage &a, const QImage &b)
{
    // The loops run over a's size only, so b must be at least as large as a. A pixel counts if any
    // channel, alpha included, differs by more than 48.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qAlpha(p) - qAlpha(q)) > 48 || qAbs(qRed(p) - qRed(q)) > 48
                || qAbs(qGreen(p) - qGreen(q)) > 48 || qAbs(qBlue(p) - qBlue(q)) > 48)
                ++count;
        }
    return count;
}

// The four turntable pictures, shared by the size and symmetry rows.
const QStringList turntables{"DS", "DS24", "DSL", "DS24L"};

} // namespace

class PictureSetTest : public QObject
{
    Q_OBJECT
private slots:
    void loadsAtItsSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // Every turntable is expected to be a 200 x 200 canvas, which the symmetry and track tests
        // rely on.
        for (const QString &name : turntables)
            QTest::newRow(qPrintable(name)) << name << QSize(200, 200);
        // The direction button is 38 x 38, the polarity button 42 x 26.
        QTest::newRow("cw_arrow") << "cw_arrow" << QSize(32, 32);
        QTest::newRow("ccw_arrow") << "ccw_arrow" << QSize(32, 32);
        QTest::newRow("cw_arrow16") << "cw_arrow16" << QSize(16, 16);
        QTest::newRow("ccw_arrow16") << "ccw_arrow16" << QSize(16, 16);
        QTest::newRow("stop16") << "stop16" << QSize(16, 16);
        QTest::newRow("estop16") << "estop16" << QSize(16, 16);
        QTest::newRow("PoIS") << "PoIS" << QSize(34, 20);
        QTest::newRow("PoIX") << "PoIX" << QSize(34, 20);
        QTest::newRow("Flag_UK") << "Flag_UK" << QSize(27, 18);
        QTest::newRow("Flag_NL") << "Flag_NL" << QSize(27, 18);
        QTest::newRow("Flag_DE") << "Flag_DE" << QSize(27, 18);
        QTest::newRow("HOLKwide200") << "HOLKwide200" << QSize(200, 25);
    }
    void loadsAtItsSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QPixmap picture = Pictures::get(name);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), size);
    }

    void accessorsGiveTheNamedPicture()
    {
        // Each accessor must give the same pixels as a lookup by its own name.
        QCOMPARE(DS24L().toImage(), Pictures::get("DS24L").toImage());
        QCOMPARE(ccw_arrow16().toImage(), Pictures::get("ccw_arrow16").toImage());
        QCOMPARE(HOLKwide200().toImage(), Pictures::get("HOLKwide200").toImage());
        // These pairs must differ, so that two accessors cannot quietly return the same picture.
        QVERIFY(DS().toImage() != DSL().toImage());
        QVERIFY(PoIS().toImage() != PoIX().toImage());
    }

    void colourAt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("colour");
        // Each row gives a picture, one pixel inside it and the colour expected there, compared
        // with the default tolerance in colourAt.
        QTest::newRow("UK blue field") << "Flag_UK" << QPoint(8, 1) << QRgb(0x012169);
        QTest::newRow("UK blue fly") << "Flag_UK" << QPoint(21, 16) << QRgb(0x012169);
        QTest::newRow("UK red cross") << "Flag_UK" << QPoint(13, 9) << QRgb(0xC8102E);
        QTest::newRow("UK red upright") << "Flag_UK" << QPoint(13, 2) << QRgb(0xC8102E);
        QTest::newRow("NL red") << "Flag_NL" << QPoint(13, 2) << QRgb(0xAE1C28);
        QTest::newRow("NL white") << "Flag_NL" << QPoint(13, 9) << QRgb(0xFFFFFF);
        QTest::newRow("NL blue") << "Flag_NL" << QPoint(13, 15) << QRgb(0x21468B);
        QTest::newRow("DE black") << "Flag_DE" << QPoint(13, 2) << QRgb(0x000000);
        QTest::newRow("DE red") << "Flag_DE" << QPoint(13, 9) << QRgb(0xDD0000);
        QTest::newRow("DE gold") << "Flag_DE" << QPoint(13, 15) << QRgb(0xFFCE00);
        // The bridge's reference end (at the top, unturned) is green, its far end red.
        QTest::newRow("DS green end") << "DS" << QPoint(91, 16) << QRgb(0x1E9E5A);
        QTest::newRow("DS red end") << "DS" << QPoint(91, 184) << QRgb(0xC0392B);
        QTest::newRow("DS24 green end") << "DS24" << QPoint(91, 16) << QRgb(0x1E9E5A);
        QTest::newRow("DS24 red end") << "DS24" << QPoint(91, 184) << QRgb(0xC0392B);
        QTest::newRow("DSL pale green end") << "DSL" << QPoint(91, 16) << QRgb(0x9CCFB2);
        QTest::newRow("DSL pale red end") << "DSL" << QPoint(91, 184) << QRgb(0xE3A59E);
        QTest::newRow("DS24L pale green end") << "DS24L" << QPoint(91, 16) << QRgb(0x9CCFB2);
        QTest::newRow("DS24L pale red end") << "DS24L" << QPoint(91, 184) << QRgb(0xE3A59E);
        // Straight polarity keeps red on top on both sides; crossed swaps the bridge side.
        QTest::newRow("PoIS track red") << "PoIS" << QPoint(4, 5) << QRgb(0xC62828);
        QTest::newRow("PoIS bridge red") << "PoIS" << QPoint(30, 5) << QRgb(0xC62828);
        QTest::newRow("PoIS bridge blue") << "PoIS" << QPoint(30, 15) << QRgb(0x1E4FA8);
        QTest::newRow("PoIX track red") << "PoIX" << QPoint(4, 5) << QRgb(0xC62828);
        QTest::newRow("PoIX bridge blue") << "PoIX" << QPoint(30, 5) << QRgb(0x1E4FA8);
        QTest::newRow("PoIX bridge red") << "PoIX" << QPoint(30, 15) << QRgb(0xC62828);
        QTest::newRow("stop sign red") << "stop16" << QPoint(3, 8) << QRgb(0xC62828);
        QTest::newRow("stop sign white square") << "stop16" << QPoint(8, 8) << QRgb(0xFFFFFF);
        QTest::newRow("emergency stop button") << "estop16" << QPoint(9, 9) << QRgb(0xD50000);
        QTest::newRow("emergency stop collar") << "estop16" << QPoint(8, 2) << QRgb(0xFFD200);
    }
    void colourAt()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, at);
        QFETCH(QRgb, colour);
        const QImage image = imageOf(name);
        const QRgb pixel = image.pixel(at);
        // The failure message masks off alpha and pads to six hex digits, so it shows both colours
        // in the same #RRGGBB form as the data rows.
        QVERIFY2(near(pixel, colour),
                 qPrintable(QStringLiteral("%1 at (%2, %3) is #%4, expected #%5")
                                .arg(name).arg(at.x()).arg(at.y())
                                .arg(pixel & 0xFFFFFFu, 6, 16, QChar('0'))
                                .arg(colour, 6, 16, QChar('0'))));
    }

    void turntableIsSymmetricAboutTheVerticalAxis_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : turntables)
            QTest::newRow(qPrintable(name)) << name;
    }
    void turntableIsSymmetricAboutTheVerticalAxis()
    {
        QFETCH(QString, name);
        const QImage image = imageOf(name);
        // The mirror index 199 - x below assumes a square canvas 200 pixels wide.
        QCOMPARE(image.width(), image.height());
        // Drawn turned about the canvas centre: the corners stay see-through.
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(image.pixel(198, 198)), 0);
        // Both girders and both halves of each end are alike.
        for (const QPoint &p : {QPoint(89, 100), QPoint(92, 16), QPoint(95, 21), QPoint(92, 184),
                                QPoint(60, 60), QPoint(100, 5)}) {
            // Compares each sample point with its mirror across the vertical centre line, where x
            // maps to 199 - x. The tight tolerance of 8 catches one-sided colour shifts. A pair
            // that is fully transparent on both sides also passes, because near() rejects
            // see-through pixels.
            const QRgb left = image.pixel(p), right = image.pixel(199 - p.x(), p.y());
            QVERIFY2(near(right, left, 8) || (qAlpha(left) == 0 && qAlpha(right) == 0),
                     qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        }
        // Besides the samples, the whole picture may differ from its mirror image in fewer pixels
        // than one row's width, which leaves room for stray anti-aliased pixels.
        QVERIFY(differingPixels(image, image.mirrored(true, false)) < image.width());
    }

    void tracksMatchTheNumberOfPositions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("track");
        QTest::newRow("DS 7.5") << "DS" << 7.5 << true;
        QTest::newRow("DS 15") << "DS" << 15.0 << true;
        QTest::newRow("DS 262.5") << "DS" << 262.5 << true;
        QTest::newRow("DSL 7.5") << "DSL" << 7.5 << true;
        QTest::newRow("DS24 7.5") << "DS24" << 7.5 << false;
        QTest::newRow("DS24 15") << "DS24" << 15.0 << true;
        QTest::newRow("DS24 262.5") << "DS24" << 262.5 << false;
        QTest::newRow("DS24 270") << "DS24" << 270.0 << true;
        QTest::newRow("DS24L 7.5") << "DS24L" << 7.5 << false;
        QTest::newRow("DS24L 15") << "DS24L" << 15.0 << true;
    }
    void tracksMatchTheNumberOfPositions()
    {
        QFETCH(QString, name);
        QFETCH(double, degrees);
        QFETCH(bool, track);
        const QImage image = imageOf(name);
        // Tracks leave the pit just inside the ring of track numbers, clockwise from 12 o'clock.
        const double a = qDegreesToRadians(degrees);
        // Places the probe on a circle of radius 94 around (100, 100), with the angle measured
        // clockwise from the top. For 7.5 degrees, sin is about 0.1305 and cos about 0.9914, which
        // gives (112.27, 6.81) and rounds to (112, 7). For 15 degrees the probe lands at (124, 9).
        const QPoint centre(qRound(100 + 94 * qSin(a)), qRound(100 - 94 * qCos(a)));
        // More than 4 visible pixels in the 7 x 7 square around the probe count as a track. The
        // rows expect one at 7.5 and 262.5 degrees on DS but not on DS24, and one at 15 degrees on
        // all the turntables listed.
        QCOMPARE(visiblePixels(image, QRect(centre - QPoint(3, 3), QSize(7, 7))) > 4, track);
    }

    void counterClockwiseArrowMirrorsClockwise_data()
    {
        QTest::addColumn<QString>("cw");
        QTest::addColumn<QString>("ccw");
        QTest::newRow("button") << "cw_arrow" << "ccw_arrow";
        QTest::newRow("motor icon") << "cw_arrow16" << "ccw_arrow16";
    }
    void counterClockwiseArrowMirrorsClockwise()
    {
        QFETCH(QString, cw);
        QFETCH(QString, ccw);
        const QImage clockwise = imageOf(cw);
        const QImage counter = imageOf(ccw);
        // Alike up to the odd anti-aliased edge pixel, and plainly not the same picture.
        QVERIFY(differingPixels(clockwise.mirrored(true, false), counter) <= clockwise.width() / 4);
        // Unmirrored, the two must differ in more pixels than one row's width.
        QVERIFY(differingPixels(clockwise, counter) > clockwise.width());
    }

    void motorIconsAreCentred_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"cw_arrow16", "ccw_arrow16", "stop16", "estop16", "cw_arrow"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void motorIconsAreCentred()
    {
        QFETCH(QString, name);
        // The motor icon spins about its centre, so its ink must sit around it.
        const QImage image = imageOf(name);
        // Grows a bounding box of all pixels with alpha above 64. The default QRect is null, so
        // the first pixel's 1 x 1 rect becomes the box.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 64)
                    ink |= QRect(x, y, 1, 1);
        // Converting to QRectF makes both centres exact midpoints. An ink box spanning pixels 1 to
        // 14 of a 16-pixel icon has centre 8, the same as the image, so the offset is 0. The
        // allowed offset is one eighth of the size, which is 2 pixels for the 16-pixel icons.
        const QPointF offset = QRectF(ink).center() - QRectF(image.rect()).center();
        QVERIFY2(qAbs(offset.x()) <= image.width() / 8.0 && qAbs(offset.y()) <= image.height() / 8.0,
                 qPrintable(QStringLiteral("ink centre off by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void logoIsSeeThroughAroundItsWordmark()
    {
        const QImage logo = imageOf("HOLKwide200");
        // Columns 30 to 129 must hold clearly visible ink.
        QVERIFY(visiblePixels(logo, QRect(30, 0, 100, 25)) > 200);
        // Columns 140 to 199 run to the right edge of the 200-pixel-wide logo and must hold no
        // visible pixel at all.
        QCOMPARE(visiblePixels(logo, QRect(140, 0, 60, 25)), 0);
    }
};

ORVANEL_TEST_MAIN(PictureSetTest)
#include "tst_picture_set.moc"
