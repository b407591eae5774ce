#pragma once

// Shared by the fuzz targets that drive a controller window: how an input's
// first byte sets the window up, and what must hold after every event.
#include "controller/windowkrv.h"
#include "fuzz_window_common.h"
#include "ui/appsettings.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <cstddef>
#include <cstdint>

namespace fuzzcontroller {

// The window of the run on `port`, set up for one input. One window for the
// whole run, reset after every input: a fresh one per input would cost more
// than the input itself. The input's first byte: the address (bits 0-2, made
// odd), Dutch (bit 4), a known position (bit 3), the connection state (bits 5-6).
inline windowKRV &startInput(const char *program, fuzzwindow::CheckingPort &port, const uint8_t *data, size_t size)
{
    fuzzwindow::ensureApplication(program);
    static windowKRV *const shared = new windowKRV(&port);
    windowKRV &window = *shared;
    const uint8_t first = size > 0 ? data[0] : 0;
    port.address = static_cast<uint8_t>((first & 7) | 1);
    window.SetAddress(port.address);
    // A fresh window's captions are the English ones; only Dutch needs them set.
    if (first & 0x10)
        window.SetLanguage(QStringLiteral("NL"));
    else
        window.Language = QStringLiteral("EN");
    appSettings().Language = window.Language;
    window.ConnectionStatus = (first >> 5) & 3;
    if (first & 0x08)
        window.Position = 5;
    return window;
}

// Back to a fresh window, so the timers an input starts stop within it.
inline void endInput(windowKRV &window)
{
    window.Reset();
    appSettings().Language = QStringLiteral("EN");
}

inline void checkWindow(const windowKRV &window)
{
    using fuzzwindow::check;
    check(window.ConnectionStatus >= 0 && window.ConnectionStatus <= 3);
    check(window.MaxSensor == 24 || window.MaxSensor == 48);
    check(window.panelControlsV6->currentIndex() >= 0 && window.panelControlsV6->currentIndex() < 3);
    check(window.panelControlsKRx->currentIndex() >= 0 && window.panelControlsKRx->currentIndex() < 3);
    check(window.SensorActive[48] == 0);
    for (int i = 0; i < 48; ++i)
        check(window.SensorActive[i] >= 0 && window.SensorActive[i] <= 2);
    // Off, the watchdog never runs: nothing goes out, and a reply stops it.
    if (window.ConnectionStatus == 0)
        check(!window.timerKRVresponse->isActive());
    check((window.textSensorType->text() == QLatin1String("KRx")) == (window.SensorType == 4));
}

} // namespace fuzzcontroller
