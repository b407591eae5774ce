#pragma once

#include "ui/appsettings.h"

#include <QApplication>
#include <QString>

// The single application object: holds the language of the texts and the
// logging switch, and the menu handlers. Nothing is stored on disk; every start
// is English, logging off.
class Orvanel : public QApplication
{
    Q_OBJECT
public:
    Orvanel(int &argc, char **argv);
    ~Orvanel() override;

    // The shared settings under their application names.
    QString &Language = appSettings().Language;
    bool &LogMessages = appSettings().LogMessages;

    // Once at start-up: the program ends when its last window closes.
    void Event_Open();
    // Window > Log: logging on, the log window shown beside the main window.
    bool _ShowLog_Action();
    // Options > Advanced and Options > Standard.
    bool _Advanced_Action();
    bool _Standard_Action();
};

// The application object.
Orvanel &App();
