#pragma once

#include "link/messages.h"

#include <QWidget>

// KRN window (device address 0). Placeholder: only what the main window calls.
class windowKRN : public QWidget
{
    Q_OBJECT
public:
    explicit windowKRN(QWidget *parent = nullptr);

    QString Language = QStringLiteral("EN");

    void SetLanguage(const QString &language);
    void ProcessInMessage(uint8_t command, uint8_t length, const DataBytes &data);
};
