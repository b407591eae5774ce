/*
 * Looks up translated texts in tab-separated resource tables, one per name, each loaded once at
 * first use and kept. A key missing from its table comes back as itself.
 */
#include "ui/texts.h"

#include "ui/appsettings.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {

using Row = QStringList; // English, Dutch, German
using Table = QHash<QString, Row>;

Table loadTable(const QString &name)
{
    Table table;
    QFile file(QStringLiteral(":/texts/%1.tsv").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString content = QString::fromUtf8(file.readAll());
    // Lines are split on \n and a trailing \r is dropped, so files with either line ending read
    // alike.
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList cells = line.split(QLatin1Char('\t'));
        // A row needs a key and at least one text; missing translations repeat the first text, so
        // columns 1 and 2 always exist.
        if (cells.size() < 2)
            continue;
        const QString key = cells.takeFirst();
        for (QString &cell : cells)
            cell.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        while (cells.size() < 3)
            cells << cells.first();
        table.insert(key, cells);
    }
    return table;
}

const Table &table(const QString &name)
{
    static QHash<QString, Table> tables;
    auto it = tables.find(name);
    // A table whose file fails to open is still stored, empty, so the file is not opened again on
    // later calls.
    if (it == tables.end())
        it = tables.insert(name, loadTable(name));
    return *it;
}

} // namespace

QString Texts::get(const QString &tableName, const QString &key, const QString &language)
{
    const Table &t = table(tableName);
    const auto it = t.constFind(key);
    if (it == t.constEnd())
        return key;
    return it->at(isDutch(language) ? 1 : isGerman(language) ? 2 : 0);
}

bool Texts::has(const QString &tableName, const QString &key)
{
    return table(tableName).contains(key);
}
