#pragma once

#include "krn/krnchain.h"
#include "link/replywatchdog.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class Canvas;
class DevicePort;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class UpDown;
class containerControlMethod;

// The KRN window (device address 0): at most one, opened from the main window.
// Its properties are the ones the replies read and write; the rules live in
// the plain chain and codec code, and the handlers forward to them.
class windowKRN : public QWidget, public KrnProperties
{
    Q_OBJECT
public:
    // `port` is the link the window talks through; without one nothing is sent.
    explicit windowKRN(DevicePort *port = nullptr, QWidget *parent = nullptr);
    ~windowKRN() override;

    QString Language;

    // Visible and in front, where it stands.
    void Show();

    QLineEdit *textQBRAxaddress = nullptr;
    QLineEdit *textSystemVersion = nullptr;
    QLabel *labelSystemVersion = nullptr;
    QLabel *labelQBRAAddress = nullptr;
    QPushButton *buttonRead = nullptr;
    QPushButton *buttonWrite = nullptr;
    QPushButton *buttonFactoryReset = nullptr;
    QGroupBox *groupUSBprotocol = nullptr;
    std::array<QRadioButton *, 2> radioUSBprotocol{};
    QLabel *labelUSBprotocol = nullptr;
    QGroupBox *groupRS485baud = nullptr;
    std::array<QRadioButton *, 3> radioRS485baud{}; // members 1 and 2
    QLabel *labelRS485Baud = nullptr;
    QLineEdit *textQBRAaddress = nullptr;
    UpDown *updownQBRAaddress = nullptr;
    QLabel *labelQBRAXaddress = nullptr;
    QCheckBox *checkQBRAEnfX = nullptr;
    UpDown *updownQBRAxaddress = nullptr;
    Canvas *canvasHOLK = nullptr;
    ReplyWatchdog *timerKRNresponse = nullptr;
    QTabWidget *tabControlSet = nullptr;
    std::array<containerControlMethod *, 2> contCM{};
    QPushButton *buttonProbeDCC = nullptr;
    QCheckBox *checkSSU = nullptr;
    std::array<QCheckBox *, 2> checkRCN213{};

    // Keeps the code as given; captions follow for "EN", "NL" and "DE" only.
    void SetLanguage(const QString &language);
    void ProcessInMessage(uint8_t command, uint8_t length, const DataBytes &data);
    void SendKRN(qint64 command, qint64 length, qint64 argument);
    // Sends only while the main window's link is connected; else the
    // no-connection box in the window's language.
    void SendKRNMessage(KRNmessage message);
    // The address-change notice, for a write whose bus-address echo differs
    // from the last accepted one (the reply's effect says so).
    void CheckAddressChange();

    void buttonRead_Action();
    void buttonWrite_Action();
    void buttonProbeDCC_Action();
    void buttonFactoryReset_Action();
    // Both also when their field is clicked.
    void textQBRAaddress_LostFocus();
    void textQBRAxaddress_LostFocus();
    void updownQBRAaddress_Down();
    void updownQBRAaddress_Up();
    void updownQBRAxaddress_Down();
    void updownQBRAxaddress_Up();
    void checkQBRAEnfX_Action();
    void checkRCN213_Action(int index);
    void timerKRNresponse_Action();
    void Event_Close();

signals:
    // The window is closing; whoever holds it drops its entry.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void apply(const KrnReplyEffect &effect);
    // Each field alone, so committing one keeps text typed into the other.
    void showQBRAaddress();
    void showQBRAextended();
    KrnRequestValues requestValues(qint64 command, qint64 argument) const;
    void send(const KrnNext &request) { SendKRN(request.command, request.length, request.argument); }

    DevicePort *port_ = nullptr;
};
