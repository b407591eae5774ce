#include "controller/windowkrv.h"

windowKRV::windowKRV(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void windowKRV::SetAddress(uint8_t address)
{
    KRVaddress = address;
    setWindowTitle(QStringLiteral("Orvanel: KRV %1").arg(address));
}

void windowKRV::SetLanguage(const QString &language)
{
    Language = (language == QLatin1String("NL") || language == QLatin1String("DE")) ? language : QStringLiteral("EN");
}

void windowKRV::SetWorkingMode(bool) {}
void windowKRV::Connect() {}
void windowKRV::RequestDisconnect() {}
void windowKRV::ProcessInmessage(uint8_t, uint8_t, const DataBytes &) {}
