#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <array>

class QFont;
class QPainter;
class QRawFont;

// Everything the turntable canvas shows, copied from the controller window at
// the moment of a paint. The drawing reads nothing else.
struct TurntableSnapshot
{
    qint64 setupPhase = 0;  // 0: sensor view; 1..3: setup view
    qint64 maxSensor = 48;  // 24 or 48 track positions
    qint64 position = 0;    // track of the bridge, 0 while unknown
    qint64 target = 48;     // track of the target ring
    std::array<qint64, 48> sensorActive{}; // track i in cell i - 1: 1 was active, 2 active now
    qint64 motorStatus = 0; // 0 stopped, 1 clockwise, 2 counter-clockwise, 3 emergency stop
    qint64 iconAngle = 0;   // degrees the turning-motor icon is turned
    qint64 sensorAngle = 0; // live angle of the angle sensor, 16384 a turn
    qint64 zeroPoint = 0;   // angle of the first recorded track, -1 while none
    std::array<qint64, 24> recorded{}; // track ends recorded on the first side, -1 empty
    struct Row
    {
        qint64 angle = 0;
        qint64 present = 0;
        friend bool operator==(const Row &, const Row &) = default;
    };
    std::array<Row, 48> table{}; // position table, row r is track r + 1

    friend bool operator==(const TurntableSnapshot &, const TurntableSnapshot &) = default;
};

// The pictures the drawing uses; a null pixmap is simply not drawn.
struct TurntablePictures
{
    QPixmap bridge48, bridge48Unknown, bridge24, bridge24Unknown;
    QPixmap motorClockwise, motorCounterClockwise, motorStopped, motorEmergencyStop;

    // The program's own pictures.
    static TurntablePictures fromResources();
};

// The same pictures as images, which a thread other than the GUI thread may
// draw. A pixmap's image holds the same pixels, so either draws the same.
struct TurntableImages
{
    QImage bridge48, bridge48Unknown, bridge24, bridge24Unknown;
    QImage motorClockwise, motorCounterClockwise, motorStopped, motorEmergencyStop;
    // Where the bridge pictures can show, turned to any track: the disc about
    // the centre that holds every pixel of theirs that is not wholly
    // transparent, and the pixels those blend into. Nothing else the sensor
    // view shows depends on the bridge's position.
    QRegion bridgeArea;

    static TurntableImages of(const TurntablePictures &pictures);
};

// Where the sensor view's motor icon can be, turned any way; nothing else the
// drawing shows depends on the motor state or the icon's angle.
QRect turntableMotorIconArea(const TurntablePictures &pictures);

// The font of the track numbers around the sensor view.
QFont trackNumberFont();
// Draws track number `number` (1 to 48, two digits) with its baseline starting
// at `baseline`, in the pen's colour: the same pixels as the text drawn there
// in trackNumberFont(), from glyphs shaped once. `font` is trackNumberFont()
// made raw on the drawing's thread.
void drawTrackNumber(QPainter &painter, const QRawFont &font, int number, QPointF baseline);

// Draws the whole 240 x 240 turntable canvas with `painter`, on this thread.
void drawTurntable(QPainter &painter, const TurntableSnapshot &snapshot, const TurntablePictures &pictures);
void drawTurntable(QPainter &painter, const TurntableSnapshot &snapshot, const TurntableImages &pictures);

// Draws the canvas onto `image` as the window shows it, with `font` as the
// painter's font and only within `clip` when one is given. Every picture that
// must match another one is drawn here: the drawing runs on a thread of Qt's
// global pool, where Qt's raster engine fills each area in one piece, whereas
// on any other thread it hands large fills to that pool in pieces and waits
// for them, which costs more than the fill for a picture this small and
// rounds a few pixels differently.
void renderTurntable(QImage &image, const TurntableSnapshot &snapshot, const TurntableImages &pictures,
                     const QFont &font, const QRegion &clip = QRegion());
