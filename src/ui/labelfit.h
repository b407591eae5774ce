#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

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

// Writes `text` into `field`, with the largest font up to the one it inherits
// at which the text fits inside the field's frame: a narrow value field keeps
// its widest values whole under a wide system font.
inline void fitFieldText(QLineEdit *field, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QMargins margins = field->textMargins();
    // The line edit keeps 2 pixels free on either side of its text.
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width()
                     - margins.left() - margins.right() - 4;
    QFont font = field->parentWidget() ? field->parentWidget()->font() : field->font();
    for (int size = QFontInfo(font).pixelSize(); size > 6; --size) {
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
        font.setPixelSize(size - 1);
    }
    field->setFont(font);
    field->setText(text);
}
