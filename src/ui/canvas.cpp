/*
 * Paints the backdrop, then the paint hook, on every paint, and turns mouse presses into
 * mouseDown. Redraws requested through invalidate go through the FramePacer, whose ticks call
 * frame.
 */
#include "ui/canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
    , pacer_([this] { frame(); })
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Canvas::setBackdrop(const QPixmap &picture)
{
    backdrop_ = picture;
    update();
}

void Canvas::paintCanvas(QPainter &painter)
{
    if (onPaint)
        onPaint(painter);
}

void Canvas::frame()
{
    if (!frameArea) {
        update();
        return;
    }
    // The area is asked for only when the frame comes; an empty one skips the repaint altogether.
    const QRegion area = frameArea();
    if (!area.isEmpty())
        update(area);
}

void Canvas::paintEvent(QPaintEvent *event)
{
    // Valid only during this paint; it is emptied again afterwards, so paintRegion is empty
    // outside a paint.
    paintRegion_ = event->region();
    QPainter painter(this);
    if (!backdrop_.isNull())
        painter.drawPixmap(0, 0, backdrop_);
    paintCanvas(painter);
    paintRegion_ = QRegion();
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(at.x(), at.y());
    event->accept();
}
