#pragma once

#include <QString>

// The application's language and logging switch. They live here, below every
// window, so a device window reads them live without knowing the application.
// Nothing is stored on disk: every start is English, logging off.
struct AppSettings
{
    QString Language = QStringLiteral("EN");
    bool LogMessages = false;
};

// The one set the program runs with.
AppSettings &appSettings();

// True for the Dutch and German codes; any other code counts as English.
inline bool isDutch(const QString &language) { return language == QLatin1String("NL"); }
inline bool isGerman(const QString &language) { return language == QLatin1String("DE"); }
// One of the three codes the program has texts for.
inline bool isKnownLanguage(const QString &language)
{
    return isDutch(language) || isGerman(language) || language == QLatin1String("EN");
}
// The code whose texts `language` gets: "NL", "DE", else "EN".
inline QString languageColumn(const QString &language)
{
    return isDutch(language) ? QStringLiteral("NL") : isGerman(language) ? QStringLiteral("DE") : QStringLiteral("EN");
}
