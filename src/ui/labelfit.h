#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLabel>

// Gives `label` the largest font size up to `pixelSize` at which its text fits
// its width, so a wide system font shrinks the text instead of cutting it off.
inline void fitLabelFont(QLabel *label, int pixelSize)
{
    QFont font = label->font();
    for (int size = pixelSize; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width())
            break;
    }
    label->setFont(font);
}
