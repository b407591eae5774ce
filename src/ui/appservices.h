#pragma once

#include <QString>

class QWidget;

// Beep, message box and the action/cancel dialog. The program uses the real
// ones; tests install a recorder that never blocks and answers dialogs.
class AppServices
{
public:
    enum class DialogIcon { Caution, Stop, Note };

    virtual ~AppServices() = default;

    virtual void beep() = 0;
    // Modal box with one text and an OK button.
    virtual void messageBox(QWidget *parent, const QString &text) = 0;
    // Modal dialog; returns true when the action button was chosen.
    virtual bool actionDialog(QWidget *parent, DialogIcon icon, const QString &message,
                              const QString &explanation, const QString &actionCaption,
                              const QString &cancelCaption) = 0;

    // The services in force; the real ones unless a test installed others.
    static AppServices &instance();
    // Installs `services` (not owned); nullptr restores the real ones.
    static void install(AppServices *services);
};
