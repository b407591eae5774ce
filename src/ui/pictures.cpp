/*
 * Loads named pictures from resources, preferring an SVG rendered at its own default size over a
 * PNG of the same name, and caches each one in a process-wide hash. The macro below turns each
 * name into a getter function.
 */
#include "ui/pictures.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

struct Entry
{
    QPixmap pixmap;
    int attempts = 0;
};

QHash<QString, Entry> &cache()
{
    static QHash<QString, Entry> entries;
    return entries;
}

QPixmap load(const QString &name)
{
    const QString svgPath = QStringLiteral(":/pictures/%1.svg").arg(name);
    QSvgRenderer renderer(svgPath);
    if (renderer.isValid()) {
        // The image is filled with transparency first, so any pixels the SVG leaves untouched come
        // out clear.
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        return QPixmap::fromImage(image);
    }
    return QPixmap(QStringLiteral(":/pictures/%1.png").arg(name));
}

} // namespace

QPixmap Pictures::get(const QString &name)
{
    // operator[] adds an empty entry for an unknown name, so a failed load keeps its attempt count
    // and is tried again while its pixmap stays null.
    Entry &entry = cache()[name];
    if (entry.pixmap.isNull()) {
        ++entry.attempts;
        entry.pixmap = load(name);
    }
    return entry.pixmap;
}

int Pictures::loadAttempts(const QString &name)
{
    return cache().value(name).attempts;
}

#define ORVANEL_PICTURE(name) \
    QPixmap name() { return Pictures::get(QStringLiteral(#name)); }

ORVANEL_PICTURE(DS)
ORVANEL_PICTURE(DS24)
ORVANEL_PICTURE(DSL)
ORVANEL_PICTURE(DS24L)
ORVANEL_PICTURE(cw_arrow)
ORVANEL_PICTURE(ccw_arrow)
ORVANEL_PICTURE(cw_arrow16)
ORVANEL_PICTURE(ccw_arrow16)
ORVANEL_PICTURE(stop16)
ORVANEL_PICTURE(estop16)
ORVANEL_PICTURE(PoIS)
ORVANEL_PICTURE(PoIX)
ORVANEL_PICTURE(Flag_UK)
ORVANEL_PICTURE(Flag_NL)
ORVANEL_PICTURE(Flag_DE)
ORVANEL_PICTURE(HOLKwide200)
