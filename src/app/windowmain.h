#pragma once

#include "link/buslink.h"
#include "link/devicelink.h"
#include "link/messages.h"
#include "link/serialport.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class Canvas;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class UpDown;
class windowKRN;
class windowKRV;

// The main window: serial device list, connect button, link options and
// addresses, the buttons that open device windows, the language flag and the
// logo with the clear-to-send warning. The link itself is a DeviceLink: the
// port's byte loop, the receivers and the bus poll run there, and the
// window's transport state refers to the link's. One instance for the
// program's run.
class windowMain : public QMainWindow, private DeviceLink::Settings
{
    Q_OBJECT
public:
    // Link states of ConnectionStatus.
    static constexpr int64_t linkDisconnected = DeviceLink::linkDisconnected;
    static constexpr int64_t linkConnecting = DeviceLink::linkConnecting;
    static constexpr int64_t linkConnected = DeviceLink::linkConnected;

    static constexpr int kWidth = 688;
    static constexpr int kStandardHeight = 47;
    static constexpr int kAdvancedHeight = 74;

    // Tests pass a FakeSerialPort; the program passes createSystemSerialPort().
    explicit windowMain(std::unique_ptr<SerialPort> port, QWidget *parent = nullptr);
    ~windowMain() override;

    // The single main window, or nullptr while there is none.
    static windowMain *instance();

    // The serial link; device windows talk to it as their DevicePort.
    DeviceLink &link() { return *link_; }

private:
    std::unique_ptr<DeviceLink> link_;

public:
    // ---- Transport state, held by the link ----
    int64_t &ConnectionStatus;
    structKRVmessage &inKRVmessage;
    // The bus links' transport: the outgoing ring, both frame buffers, the
    // toggle bit and the poll state.
    BusLink &bus;
    uint8_t &inKRVchecksum;
    uint8_t &inKRVstate;
    uint8_t QBRAaddress = 1;
    uint8_t QBRAeXtended = 0;
    std::array<QPointer<windowKRV>, 8> KRVwindow{}; // index 0 never used
    QPointer<windowKRN> KRNwindow;
    bool ModeBasic = true;

    // ---- Controls (objectName = member name) ----
    QPushButton *buttonConnect = nullptr;
    QLabel *labelSerialPort = nullptr;
    QComboBox *popupDevices = nullptr;
    QLineEdit *textKRVaddress = nullptr;
    UpDown *updownKRVaddress = nullptr;
    QCheckBox *checkQBRA = nullptr;
    QCheckBox *checkValtor = nullptr;
    QLineEdit *textQBRA = nullptr;
    UpDown *updownQBRA = nullptr;
    SerialPort *serialComm = nullptr;
    QTimer *timerDevListUpdate = nullptr;
    QTimer *timerValtorResponse = nullptr;
    QPushButton *buttonOpenKRV = nullptr;
    QPushButton *buttonOpenKRN = nullptr;
    Canvas *canvasLang = nullptr;
    Canvas *canvasHOLK = nullptr;
    QLabel *labelNoCTS = nullptr;

    // ---- Window ----
    // Height of the content area (below the menu bar); the width is fixed.
    int contentHeight() const;
    void setContentHeight(int height);
    // Where a new device window goes: at the main window's left edge, 30 pixels
    // below its bottom edge.
    QPoint deviceWindowPosition() const;
    void Event_Open();
    void Event_Close();

    // ---- Direct link, dispatch, link state ----
    // Hands a received message to the open window of its address.
    void DispatchMessage(const structKRVmessage &message);
    void buttonConnect_Action();
    void Disconnect();
    void SignalDisconnect(uint8_t address);
    void timerDevListUpdate_Action();
    void popupDevices_Change();
    // Updates the clear-to-send indicator from the port's line.
    void UpdateClearToSend();
    // Writes `text` to the log window while logging is on; adds no line end.
    void LogText(const QString &text);
    // A link event line ("(COM) ...") with its line end, while logging is on.
    void LogEvent(const QString &line);
    // The port's device went away or reading failed for good.
    void serialComm_DeviceLost();

    // ---- Language ----
    bool canvasLang_MouseDown(int x, int y);
    void SetLanguage(const QString &language);

    // ---- Bus links (windowmain_bus.cpp) ----
    // The board address of the frames, from QBRAaddress and QBRAeXtended.
    BoardAddress boardAddress() const override;
    // The link the check boxes choose now.
    LinkKind linkKind() const override;

    // ---- Modes and link options (windowmain_options.cpp) ----
    void AdvancedMode();
    void StandardMode();
    void checkQBRA_Action();
    void checkValtor_Action();
    // Also when the field is clicked.
    void textQBRA_LostFocus();
    void updownQBRA_Up();
    void updownQBRA_Down();
    void updownKRVaddress_Up();
    void updownKRVaddress_Down();

    // ---- Device windows (windowmain_devices.cpp) ----
    void buttonOpenKRV_Action();
    void buttonOpenKRN_Action();
    // Standard-mode hand-over after a direct connect: controller window 1
    // created (once) and placed, shown, told to hide its own connect controls,
    // and asked to connect.
    void OpenStandardController();

signals:
    // A received message was handed to the open window of its address.
    void messageHandedOn(uint8_t address, uint8_t command, uint8_t length, const DataBytes &data);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool logging() const override;
    // The link gave up on a silent board: the box, then Disconnect.
    void busNoResponse(BusMode name);
    // A device window made here, placed and told its language.
    windowKRV *MakeController(int address);
    // Applies a board address field result to the field and the properties.
    void SetBoardAddress(const QString &text, BoardAddress board);

    void buildControls();
    // The open-failure beep and box, in the application's language.
    void ShowOpenFailure();
    // Opens the link the check boxes choose; the controls follow.
    bool ConnectLink();

    bool everShown_ = false;
};
