#include "krn/windowkrn.h"

#include "ui/windowflags.h"
#include "ui/appservices.h"
#include "ui/texts.h"
#include "link/deviceport.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

const QString kTable = QStringLiteral("krn");

} // namespace

windowKRN::windowKRN(DevicePort *port, QWidget *parent)
    : QWidget(parent, kFixedWindowFlags)
    , port_(port)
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
    if (!port_ || !port_->mainLinkConnected()) {
        AppServices::instance().messageBox(this, Texts::get(kTable, QStringLiteral("noConnection"), Language));
        return;
    }
    // Armed before the hand-over, so a reply delivered before it returns stops it.
    timerKRNresponse->setSingleShot(true);
    timerKRNresponse->start();
    port_->SendKRVmessage(0, message.Command, message.Length, message.Data);
}

void windowKRN::timerKRNresponse_Action()
{
    AppServices::instance().messageBox(this, Texts::get(kTable, QStringLiteral("noResponse"), Language));
}

void windowKRN::Event_Close()
{
    emit closed();
}

void windowKRN::closeEvent(QCloseEvent *event)
{
    Event_Close();
    event->accept();
}
