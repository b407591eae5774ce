#pragma once

// A KRN window on a recording port with the test KRN behind it, and recording
// services. Replies are queued as the transport would deliver them and handed
// to the window by settle(), so each request goes out before its reply comes.

#include "krn/windowkrn.h"
#include "recordingport.h"
#include "recordingservices.h"
#include "simkrn.h"
#include "ui/appsettings.h"

#include <QList>
#include <QTest>
#include <memory>

struct KrnRig
{
    explicit KrnRig(const SimKrn::Image &image = SimKrn::factory(1, 0, 8), const QString &language = QStringLiteral("EN"))
        : sim(image)
    {
        appSettings().Language = language;
        port.onSend = [this](const RecordingPort::Sent &s) {
            if (s.address == 0 && deliver)
                pending += sim.handle({s.address, s.command, s.length, s.data});
        };
        window = std::make_unique<windowKRN>(&port);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->SetLanguage(language);
    }

    ~KrnRig() { appSettings().Language = QStringLiteral("EN"); }

    // Shows the window and waits until it is on screen.
    bool shown()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Hands every pending reply to the window, and the replies its requests
    // bring in turn, until the unit has nothing more to say.
    void settle()
    {
        for (int guard = 0; !pending.isEmpty() && guard < 100; ++guard) {
            const SimKrn::Message reply = pending.takeFirst();
            window->ProcessInMessage(reply.command, reply.length, reply.data);
        }
    }

    // The messages sent, as (command, length, data bytes sent).
    QList<QList<int>> wire() const
    {
        QList<QList<int>> out;
        for (const RecordingPort::Sent &s : port.sent) {
            QList<int> m{s.command, s.length};
            for (int i = 0; i < s.length; ++i)
                m << s.data[i];
            out << m;
        }
        return out;
    }

    RecordingServices services;
    RecordingPort port;
    SimKrn sim;
    bool deliver = true;
    QList<SimKrn::Message> pending;
    std::unique_ptr<windowKRN> window;
};
