// Random messages into the KRN window's reply handler: nothing may crash, and
// every request a reply causes must be a well-formed message of 7-bit bytes.
#include "fuzz_window_common.h"
#include "krn/windowkrn.h"

#include <QCheckBox>
#include <QTabWidget>
#include <cstdint>

namespace {

using fuzzwindow::check;

// Every request goes to the one KRN, which never reports itself gone.
struct CheckingPort : fuzzwindow::CheckingPort
{
    CheckingPort()
    {
        address = 0;
        disconnects = false;
        wholeData = true;
    }
};

// One window for the whole run: making one per input would cost more than
// the input itself. Its properties start afresh for every input.
windowKRN &window(CheckingPort &port)
{
    static windowKRN *w = nullptr;
    if (w)
        return *w;
    fuzzwindow::ensureApplication("fuzz_krn_replies");
    w = new windowKRN(&port);
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static CheckingPort port;
    windowKRN &w = window(port);
    static_cast<KrnProperties &>(w) = KrnProperties{};
    const uint8_t setup = size > 0 ? data[0] : 0;
    w.Writing = setup & 1;
    w.checkSSU->setVisible(setup & 2);
    for (QCheckBox *box : w.checkRCN213)
        box->setVisible(setup & 4);
    w.tabControlSet->setCurrentIndex((setup >> 3) & 1);

    // Then messages of ten bytes each: command, length, eight data bytes. The
    // receivers pass only 7-bit bytes and lengths up to 8.
    for (size_t at = 1; at < size; at += 10) {
        const uint8_t command = data[at] & 0x7F;
        const uint8_t length = at + 1 < size ? data[at + 1] % 9 : 0;
        DataBytes bytes{};
        for (size_t i = 0; i < 8 && at + 2 + i < size; ++i)
            bytes[i] = data[at + 2 + i] & 0x7F;
        const int before = port.sent;
        w.ProcessInMessage(command, length, bytes);
        // A reply asks for one next request at most.
        check(port.sent - before <= 1);
        check(port.sent == before || w.timerKRNresponse->isActive());
        check(!(w.checkRCN213[0]->isChecked() && w.checkRCN213[1]->isChecked()));
    }
    w.timerKRNresponse->stop();
    return 0;
}
