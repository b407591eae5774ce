// The device windows opened from the main window.
#include "app/windowmain.h"

#include "app/orvanel.h"
#include "ui/numberfield.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"

#include <QLineEdit>

void windowMain::buttonOpenKRV_Action()
{
    const auto n = static_cast<int>(NumberField::value(textKRVaddress->text()));
    if (n < 1 || n > 7)
        return;
    if (!KRVwindow[n]) {
        auto *window = new windowKRV;
        KRVwindow[n] = window;
        window->SetAddress(static_cast<uint8_t>(n));
        window->SetLanguage(App().Language);
        window->move(deviceWindowPosition());
    }
    KRVwindow[n]->Show();
    KRVwindow[n]->SetWorkingMode(true);
}

void windowMain::buttonOpenKRN_Action()
{
    if (!KRNwindow) {
        auto *window = new windowKRN(this);
        KRNwindow = window;
        connect(window, &windowKRN::closed, this, [this, window] {
            if (KRNwindow == window)
                KRNwindow = nullptr;
        });
        window->SetLanguage(App().Language);
        window->move(deviceWindowPosition());
    }
    // Shown means in front: a minimised window comes back up.
    KRNwindow->setWindowState(KRNwindow->windowState() & ~Qt::WindowMinimized);
    KRNwindow->show();
    KRNwindow->raise();
}

void windowMain::OpenStandardController()
{
    if (!KRVwindow[1]) {
        auto *window = new windowKRV;
        KRVwindow[1] = window;
        window->SetAddress(1);
        window->SetLanguage(App().Language);
        window->move(deviceWindowPosition());
    }
    KRVwindow[1]->Show();
    KRVwindow[1]->SetWorkingMode(false);
    KRVwindow[1]->Connect();
}
