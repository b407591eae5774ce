#pragma once

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>

// Gives a control with a caption the largest font, up to the inherited one,
// at which its caption fits its fixed width, so a long translation or a wide
// system font shrinks the text instead of cutting it off.
// The width the caption of `control` needs in its current font.
inline int captionWidthNeeded(const QWidget *control)
{
    // A push button's size hint has a minimum width of its own; its text only
    // needs room inside the frame.
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return QFontMetrics(button->font()).horizontalAdvance(button->text()) + 8;
    return control->sizeHint().width();
}

inline void fitCaption(QWidget *control)
{
    auto needed = [control] { return captionWidthNeeded(control); };
    control->setFont(QFont());
    QFont font = control->font();
    int size = QFontInfo(font).pixelSize();
    while (needed() > control->width() && size > 7) {
        font.setPixelSize(--size);
        control->setFont(font);
    }
}

// Fits the caption of every label, button, check box and radio button on `root`.
inline void fitCaptions(QWidget *root)
{
    for (QWidget *control : root->findChildren<QWidget *>()) {
        if (control->inherits("QLabel") || control->inherits("QPushButton") || control->inherits("QCheckBox")
            || control->inherits("QRadioButton"))
            fitCaption(control);
    }
}
