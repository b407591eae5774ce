#pragma once

#include "ui/framepacer.h"

#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>

class QPainter;

// A drawing surface: shows its backdrop picture at its top-left corner, then
// whatever its paint hook (or a subclass's paintCanvas) draws over it. Its
// background is transparent and it takes no keyboard focus.
class Canvas : public QWidget
{
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr);

    void setBackdrop(const QPixmap &picture);
    QPixmap backdrop() const { return backdrop_; }

    // Called on every paint, after the backdrop, with a painter on this canvas.
    std::function<void(QPainter &)> onPaint;

    // Asks for a redraw at the display's pace: at once when the canvas was not
    // drawn within the last frame, else at that frame's end, once for any number
    // of requests. The paint reads its values then, so the newest values show.
    void invalidate() { pacer_.request(); }

    // Where a frame must repaint, asked at the frame: the whole canvas when not
    // set; nothing when the area is empty, as when nothing drawn changed.
    std::function<QRegion()> frameArea;
    // While a paint runs: the area it paints.
    const QRegion &paintRegion() const { return paintRegion_; }
    const FramePacer &pacer() const { return pacer_; }
    FramePacer &pacer() { return pacer_; }

signals:
    // A mouse button went down at (x, y) in the canvas.
    void mouseDown(int x, int y);

protected:
    virtual void paintCanvas(QPainter &painter);
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void frame();

    QPixmap backdrop_;
    QRegion paintRegion_;
    FramePacer pacer_;
};
