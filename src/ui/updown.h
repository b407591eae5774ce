#pragma once

#include <QWidget>

class QToolButton;

// Up/down arrows: two small arrow buttons stacked, taking no keyboard focus.
// `up` and `down` are raised once at the press of the matching arrow, then
// on while it is held, at the pace the style gives spin boxes.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    QToolButton *upArrow() const { return up_; }
    QToolButton *downArrow() const { return down_; }

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *up_;
    QToolButton *down_;
};
