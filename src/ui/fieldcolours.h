#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Number fields are white with black text whatever the desktop's colour scheme,
// as the labels beside them are black. Only the enabled look is forced: a
// disabled field keeps the scheme's greyed look, so it does not seem editable.
inline void setWhiteFieldColours(QWidget *field)
{
    QPalette palette = field->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    field->setPalette(palette);
}
