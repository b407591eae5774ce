#pragma once

#include "link/messages.h"

#include <QWidget>

// Controller window (one per controller address 1..7). Placeholder until the
// controller window is built: only what the main window calls.
class windowKRV : public QWidget
{
    Q_OBJECT
public:
    explicit windowKRV(QWidget *parent = nullptr);

    uint8_t KRVaddress = 0;
    QString Language = QStringLiteral("EN");

    void SetAddress(uint8_t address);
    void SetLanguage(const QString &language);
    void SetWorkingMode(bool visible);
    void Connect();
    void RequestDisconnect();
    void ProcessInmessage(uint8_t command, uint8_t length, const DataBytes &data);
};
