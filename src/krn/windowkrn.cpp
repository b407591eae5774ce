#include "krn/windowkrn.h"

windowKRN::windowKRN(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvanel: KRN"));
}

void windowKRN::SetLanguage(const QString &language)
{
    Language = language;
}

void windowKRN::ProcessInMessage(uint8_t, uint8_t, const DataBytes &) {}
