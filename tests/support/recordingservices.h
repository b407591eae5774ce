#pragma once

#include "ui/appservices.h"

#include <QList>
#include <QStringList>
#include <functional>

// Records beeps, boxes and dialogs instead of showing them; answers dialogs
// with `dialogAnswer`. Installs itself for its lifetime.
class RecordingServices final : public AppServices
{
public:
    struct Dialog
    {
        DialogIcon icon;
        QString message, explanation, actionCaption, cancelCaption;
    };

    RecordingServices() { AppServices::install(this); }
    ~RecordingServices() override { AppServices::install(nullptr); }

    int beeps = 0;
    QStringList boxes;
    QList<Dialog> dialogs;
    bool dialogAnswer = true;
    // Runs inside a message box, as the event loop of a modal box would.
    std::function<void()> duringBox;
    // Runs inside an action dialog before it is answered, likewise.
    std::function<void()> duringDialog;

    void beep() override { ++beeps; }
    void messageBox(QWidget *, const QString &text) override
    {
        boxes << text;
        if (duringBox)
            duringBox();
    }
    bool actionDialog(QWidget *, DialogIcon icon, const QString &message, const QString &explanation,
                      const QString &actionCaption, const QString &cancelCaption) override
    {
        dialogs.append({icon, message, explanation, actionCaption, cancelCaption});
        if (duringDialog)
            duringDialog();
        return dialogAnswer;
    }
    void reset()
    {
        beeps = 0;
        boxes.clear();
        dialogs.clear();
    }
};
