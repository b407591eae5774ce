#include "ui/updown.h"

#include <QEvent>
#include <QStyle>
#include <QToolButton>

namespace {

// An arrow that steps as a spin box's does: at the press, and on while held.
class Arrow : public QToolButton
{
public:
    explicit Arrow(Qt::ArrowType type, QWidget *parent)
        : QToolButton(parent)
    {
        setArrowType(type);
        setFocusPolicy(Qt::NoFocus);
        setAutoRaise(false);
        setAutoRepeat(true);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        setAutoRepeatDelay(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
        setAutoRepeatInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
        QToolButton::mousePressEvent(event);
    }

    bool event(QEvent *event) override
    {
        // Behind a modal box the release never comes, and hidden the arrow
        // can no longer be seen held: let go now, or it steps on by itself.
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::Hide)
            setDown(false);
        return QToolButton::event(event);
    }
};

} // namespace

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , up_(new Arrow(Qt::UpArrow, this))
    , down_(new Arrow(Qt::DownArrow, this))
{
    setFocusPolicy(Qt::NoFocus);
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    // A step at the press and at each repeat; the release adds none.
    connect(up_, &QToolButton::pressed, this, &UpDown::up);
    connect(down_, &QToolButton::pressed, this, &UpDown::down);
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
