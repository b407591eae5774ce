// Random reply messages into a controller window's dispatcher, in every
// connection state: no message may crash the window or break its invariants,
// and every request a reply causes must be a well-formed message.
#include "controller/windowkrv.h"
#include "fuzz_window_common.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <cstdint>

using fuzzwindow::check;
using fuzzwindow::CheckingPort;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzwindow::ensureApplication("fuzz_controller_replies");
    // One window for the whole run, reset after every input (so the timers
    // an input starts stop within it): a fresh one per input would cost more
    // than the input itself.
    static CheckingPort port;
    static windowKRV *const shared = new windowKRV(&port);
    windowKRV &window = *shared;
    port.address = static_cast<uint8_t>(size > 0 ? (data[0] & 7) | 1 : 1);
    window.SetAddress(port.address);
    // A fresh window's captions are the English ones; only Dutch needs them set.
    if (size > 0 && (data[0] & 0x10))
        window.SetLanguage(QStringLiteral("NL"));
    else
        window.Language = QStringLiteral("EN");
    window.ConnectionStatus = size > 0 ? (data[0] >> 5) & 3 : 0;
    if (size > 0 && (data[0] & 0x08))
        window.Position = 5;

    // Then messages of ten bytes each: command, length, eight data bytes.
    for (size_t at = 1; at < size; at += 10) {
        const uint8_t command = data[at];
        const uint8_t length = at + 1 < size ? data[at + 1] % 12 : 0;
        DataBytes bytes{};
        for (size_t i = 0; i < 8 && at + 2 + i < size; ++i)
            bytes[i] = data[at + 2 + i];
        window.ProcessInmessage(command, length, bytes);

        check(window.ConnectionStatus >= 0 && window.ConnectionStatus <= 3);
        check(window.MaxSensor == 24 || window.MaxSensor == 48);
        check(window.panelControlsV6->currentIndex() >= 0 && window.panelControlsV6->currentIndex() < 3);
        check(window.panelControlsKRx->currentIndex() >= 0 && window.panelControlsKRx->currentIndex() < 3);
        check(window.SensorActive[48] == 0);
        for (int i = 0; i < 48; ++i)
            check(window.SensorActive[i] >= 0 && window.SensorActive[i] <= 2);
        // A reply always leaves the watchdog off unless a request went out after it.
        if (window.ConnectionStatus == 0)
            check(!window.timerKRVresponse->isActive());
        check((window.textSensorType->text() == QLatin1String("KRx")) == (window.SensorType == 4));
    }
    window.Reset();
    return 0;
}
