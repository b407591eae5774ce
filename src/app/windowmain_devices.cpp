// The device windows opened from the main window.
#include "app/windowmain.h"

#include "app/orvanel.h"
#include "ui/numberfield.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"

#include <QLineEdit>

windowKRV *windowMain::MakeController(int address)
{
    // Created only when this address has no open window; an existing one is returned as it is,
    // keeping its place and language.
    if (!KRVwindow[address]) {
        auto *window = new windowKRV(link_.get());
        KRVwindow[address] = window;
        // Only the window's own entry: one that already holds a newer window stays.
        connect(window, &windowKRV::closed, this, [this, window, address] {
            if (KRVwindow[address] == window)
                KRVwindow[address] = nullptr;
        });
        window->SetAddress(static_cast<uint8_t>(address));
        window->SetLanguage(App().Language);
        window->move(deviceWindowPosition());
    }
    return KRVwindow[address];
}

void windowMain::buttonOpenKRV_Action()
{
    // Only addresses 1 to 7 open a window; anything else does nothing.
    const auto n = NumberField::whole(textKRVaddress->text(), 0, 8);
    if (n < 1 || n > 7)
        return;
    windowKRV *window = MakeController(static_cast<int>(n));
    window->Show();
    // Opened from the address field, the window is in working mode; the Standard hand-over below
    // passes false instead.
    window->SetWorkingMode(true);
}

void windowMain::buttonOpenKRN_Action()
{
    if (!KRNwindow) {
        auto *window = new windowKRN(link_.get());
        KRNwindow = window;
        connect(window, &windowKRN::closed, this, [this, window] {
            if (KRNwindow == window)
                KRNwindow = nullptr;
        });
        window->SetLanguage(App().Language);
        window->move(deviceWindowPosition());
    }
    KRNwindow->Show();
}

void windowMain::OpenStandardController()
{
    windowKRV *window = MakeController(1);
    window->Show();
    window->SetWorkingMode(false);
    // Connects only after the window is shown and its own connect controls are hidden.
    window->Connect();
}
