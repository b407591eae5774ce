#pragma once

#include <QString>

// Translated texts. Each table is a file resources/texts/<table>.tsv with one
// text per line: key, English, Dutch, German, separated by tabs. Lines starting
// with '#' are comments. "\n" in a text stands for a line end.
namespace Texts {

// The text for `key` in `language` ("NL", "DE"; any other code gives English).
// An unknown key gives the key itself, so a missing text shows instead of hiding.
QString get(const QString &table, const QString &key, const QString &language);

// True when the table has the key (for tests).
bool has(const QString &table, const QString &key);

} // namespace Texts
