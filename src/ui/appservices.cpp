/*
 * Supplies the real beep and modal dialogs through QApplication and QMessageBox, and the switch by
 * which tests replace them. instance returns the installed services while a pointer is set, else a
 * static RealServices. install only stores the pointer, so the caller keeps its object alive while
 * installed.
 */
#include "ui/appservices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

class RealServices final : public AppServices
{
public:
    void beep() override { QApplication::beep(); }

    void messageBox(QWidget *parent, const QString &text) override
    {
        QMessageBox box(parent);
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    bool actionDialog(QWidget *parent, DialogIcon icon, const QString &message,
                      const QString &explanation, const QString &actionCaption,
                      const QString &cancelCaption) override
    {
        QMessageBox box(parent);
        switch (icon) {
        case DialogIcon::Caution: box.setIcon(QMessageBox::Warning); break;
        case DialogIcon::Stop: box.setIcon(QMessageBox::Critical); break;
        case DialogIcon::Note: box.setIcon(QMessageBox::Information); break;
        }
        box.setText(message);
        box.setInformativeText(explanation);
        QPushButton *action = box.addButton(actionCaption, QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(cancelCaption, QMessageBox::RejectRole);
        // Return picks the action button and Escape the cancel button.
        box.setDefaultButton(action);
        box.setEscapeButton(cancel);
        box.exec();
        // Only a click on the action button, or Return, gives true; Escape and closing the box
        // select cancel.
        return box.clickedButton() == action;
    }
};

RealServices realServices;
AppServices *installed = nullptr;

} // namespace

AppServices &AppServices::instance()
{
    return installed ? *installed : static_cast<AppServices &>(realServices);
}

void AppServices::install(AppServices *services)
{
    installed = services;
}
