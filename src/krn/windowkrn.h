#pragma once

#include "krn/krnchain.h"

class DevicePort;

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QTimer;

// The KRN window (device address 0): at most one, opened from the main window.
// Its frame, language, message entry, send and close; its content comes later.
class windowKRN : public QWidget
{
    Q_OBJECT
public:
    // `port` is the link the window talks through; without one nothing is sent.
    explicit windowKRN(DevicePort *port = nullptr, QWidget *parent = nullptr);

    QString Language;
    std::array<qint64, 4> Version{};

    QTimer *timerKRNresponse = nullptr;

    // Keeps the code as given; captions follow for "EN", "NL" and "DE" only.
    void SetLanguage(const QString &language);
    void ProcessInMessage(uint8_t command, uint8_t length, const DataBytes &data);
    // Sends only while the main window's link is connected; else the
    // no-connection box in the window's language.
    void SendKRNMessage(KRNmessage message);
    void timerKRNresponse_Action();
    void Event_Close();

signals:
    // The window is closing; whoever holds it drops its entry.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DevicePort *port_ = nullptr;
};
