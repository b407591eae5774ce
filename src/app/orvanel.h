#pragma once

#include <QApplication>
#include <QString>

// The single application object: holds the language of the texts and the
// logging switch. Nothing is stored on disk; every start is English, logging off.
class Orvanel : public QApplication
{
    Q_OBJECT
public:
    Orvanel(int &argc, char **argv);
    ~Orvanel() override;

    QString Language = QStringLiteral("EN");
    bool LogMessages = false;
};

// The application object.
Orvanel &App();
