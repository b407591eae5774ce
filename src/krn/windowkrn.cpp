#include "krn/windowkrn.h"

#include "ui/windowflags.h"
#include "ui/appservices.h"
#include "ui/texts.h"
#include "app/windowmain.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

const QString kTable = QStringLiteral("krn");

} // namespace

windowKRN::windowKRN(QWidget *parent)
    : QWidget(parent, kFixedWindowFlags)
{
    // A closed window goes with its watchdog.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvanel: KRN"));
    setFixedSize(688, 415);

    timerKRNresponse = new QTimer(this);
    timerKRNresponse->setObjectName(QStringLiteral("timerKRNresponse"));
    timerKRNresponse->setInterval(450);
    timerKRNresponse->setSingleShot(true);
    connect(timerKRNresponse, &QTimer::timeout, this, [this] { timerKRNresponse_Action(); });
}

void windowKRN::SetLanguage(const QString &language)
{
    Language = language;
}

void windowKRN::ProcessInMessage(uint8_t, uint8_t, const DataBytes &)
{
    timerKRNresponse->stop();
}

void windowKRN::SendKRNMessage(KRNmessage message)
{
    windowMain *main = windowMain::instance();
    if (!main || main->ConnectionStatus != windowMain::linkConnected) {
        AppServices::instance().messageBox(this, Texts::get(kTable, QStringLiteral("noConnection"), Language));
        return;
    }
    // Armed before the hand-over, so a reply delivered before it returns stops it.
    timerKRNresponse->setSingleShot(true);
    timerKRNresponse->start();
    main->SendKRVmessage(0, message.Command, message.Length, message.Data);
}

void windowKRN::timerKRNresponse_Action()
{
    AppServices::instance().messageBox(this, Texts::get(kTable, QStringLiteral("noResponse"), Language));
}

void windowKRN::Event_Close()
{
    windowMain *main = windowMain::instance();
    if (main && main->KRNwindow == this)
        main->KRNwindow = nullptr;
}

void windowKRN::closeEvent(QCloseEvent *event)
{
    Event_Close();
    event->accept();
}
