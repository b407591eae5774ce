#pragma once

#include "controller/krvmessage.h"
#include "controller/krvsettings.h"
#include "controller/turntablecache.h"
#include "controller/krxsetup.h"
#include "link/messages.h"
#include "ui/pacedtext.h"
#include "ui/widgetstates.h"

class DevicePort;
class ReplyWatchdog;

#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class Canvas;
class UpDown;
struct KRVExchangeState;
struct KRVExchangeResult;
enum class KRVCaution;

// One jog button of the track-position setup. Its index carries the jog:
// index mod 4 is the speed step 1..3, index div 4 the direction. The index is
// set before the push button itself is built.
class buttonKRxRotateClass : public QPushButton
{
    Q_OBJECT
public:
    explicit buttonKRxRotateClass(int index, QWidget *parent = nullptr);
    const int Index;

signals:
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The controller window's properties with their start values, apart from its
// controls: a fresh window has exactly these, and Reset() brings them back.
struct windowKRVProperties
{
    // ---- Connection states, sensor types and motor states ----
    enum : int { connOff = 0, connConnecting = 1, connConnected = 2, connDisconnecting = 3 };
    enum : int { sensorUnknown = -1, sensorNone = 0, sensorKRM = 1, sensorKRQ = 2, sensorKRx = 4, sensorFailure = 127 };
    enum : int { motorStopped = 0, motorClockwise = 1, motorCounterClockwise = 2, motorEmergencyStop = 3 };
    enum : int { KRxFaseIdle = 0, KRxFaseOneSide = 1, KRxFaseOtherSide = 2, KRxFaseEdit = 3 };

    // ---- Properties, with their start values ----
    qint64 ConnectionStatus = connOff;
    qint64 KRVaddress = 0;
    QString Language;
    std::array<qint64, 4> Version{};
    qint64 SensorType = sensorUnknown;
    qint64 MaxSensor = 48;
    qint64 Position = 0;
    qint64 Target = 48;
    qint64 Direction = 1;
    qint64 Motor_Status = motorStopped;
    qint64 BrugPolariteit = 0;
    qint64 TrackRelay = 0;
    bool EStopActive = false;
    std::array<qint64, 49> SensorActive{};
    bool TestSensors = false;
    qint64 T504 = 0;
    qint64 IconAngle = 0;
    qint64 ExchangeParam = 0;
    bool AdvancedSettings = false;
    // The controller's settings; the twenty sliders only show them.
    KRVSettings Settings;
    // The track-position setup: its phase, tables, pair and transfer chains.
    KRxSetup KRx;

    friend bool operator==(const windowKRVProperties &, const windowKRVProperties &) = default;
};

// The window of one controller (device address 1..7). Every control is a
// public member named as on screen (its objectName is the same name); the
// handlers are named after the control and the event.
class windowKRV : public QWidget, public windowKRVProperties
{
    Q_OBJECT
public:
    // `port` is the link the window talks through; without one nothing is sent.
    explicit windowKRV(DevicePort *port = nullptr, QWidget *parent = nullptr);
    ~windowKRV() override;

    // The small label's font size; shrunk further where its text would not fit.
    static constexpr int kSmallLabelPixels = 12;

    // The setup phase: KRxInstelFase() reads it, KRxInstelFase(phase) enters it.
    qint64 KRxInstelFase() const { return KRx.KRxInstelFase; }
    void KRxInstelFase(qint64 phase);

    // Back to the state of a freshly made window at the same address, without
    // making its controls again: properties, controls, timers.
    void Reset();

    // ---- Controls on the window, in the order they are created ----
    QPushButton *buttonStart = nullptr;
    Canvas *canvasDS = nullptr;
    QLineEdit *txtTarget = nullptr;
    UpDown *udTarget = nullptr;
    QToolButton *LR_Button = nullptr;
    QPushButton *button180 = nullptr;
    QPushButton *buttonStop = nullptr;
    QPushButton *buttonConnect = nullptr;
    QLabel *labelTarget = nullptr;
    QLineEdit *txtPosition = nullptr;
    QLabel *labelPosition = nullptr;
    QTimer *timerKRVresponse = nullptr; // the reply watchdog's timer
    QTimer *timerTestSensors = nullptr;
    QPushButton *buttonTestSensors = nullptr;
    QLabel *labelPolarity = nullptr;
    QToolButton *buttonPolarity = nullptr;
    QLineEdit *textSystemVersion = nullptr;
    QLabel *labelSystemVersion = nullptr;
    QTimer *timerIcon = nullptr;
    QPushButton *buttonEStop = nullptr;
    QPushButton *buttonTrackRelay = nullptr;
    UpDown *updownTrackRelay = nullptr;
    QLineEdit *textTrackRelay = nullptr;
    Canvas *canvasHOLK = nullptr;
    QStackedWidget *panelControlsV6 = nullptr;
    QLabel *labelSensorType = nullptr;
    QLineEdit *textSensorType = nullptr;
    QLineEdit *textKRxAngle = nullptr;
    QLabel *labelKRxAngle = nullptr;
    QPushButton *buttonKRxSetup = nullptr;
    QStackedWidget *panelControlsKRx = nullptr;
    QStackedWidget *panelKRxSetup = nullptr;
    QStackedWidget *panelcontrolsGeneric = nullptr;
    QLineEdit *textKRxLVL = nullptr;
    QLabel *labelKRxLVL = nullptr;
    QPushButton *buttonSetKRVaddress = nullptr;
    QLabel *labelKRVaddress = nullptr;
    QLineEdit *textKRVaddress = nullptr;
    UpDown *updownKRVaddress = nullptr;
    QLabel *labelState = nullptr;

    // The pace of txtPosition's text: status updates faster than the display
    // show at the drawing's pace, the newest at each frame.
    PacedText txtPositionText;

    // ---- Pages of the page panels ----
    enum : int { pageMotorBasic = 0, pageMotorV6 = 1, pageSetupJog = 2 };               // panelControlsV6
    enum : int { pageSlowdownPositions = 0, pageSlowdownAngle = 1, pageSlowdownNone = 2 }; // panelControlsKRx
    enum : int { pageDelays = 0, pageSetupButtons = 1 };                                 // panelKRxSetup
    enum : int { pageGenericSettings = 0, pageSetupInstruction = 1 };                    // panelcontrolsGeneric

    // ---- Controls on the pages ----
    // pageGenericSettings
    QPushButton *buttonResetValues = nullptr;
    QPushButton *buttonWriteValues = nullptr;
    QSlider *sliderMaxSpeed = nullptr;
    QSlider *sliderMinSpeed = nullptr;
    QLabel *labelMaxSpeed = nullptr;
    QLabel *labelMinSpeed = nullptr;
    QLineEdit *textMaxSpeed = nullptr;
    QLineEdit *textMinSpeed = nullptr;
    QPushButton *buttonReadValues = nullptr;
    // pageSetupInstruction
    QLabel *labelKRxInstruction = nullptr;
    // pageSlowdownPositions, pageSlowdownAngle
    QLabel *labelSlowdownPositions = nullptr;
    QSlider *sliderSlowdownPositions = nullptr;
    QLineEdit *textSlowdownPositions = nullptr;
    QLabel *labelSlowdownAngle = nullptr;
    QSlider *sliderSLowdownAngle = nullptr;
    QLineEdit *textSlowdownAngle = nullptr;
    // pageMotorBasic
    QLabel *labelAccDelay = nullptr;
    QLineEdit *textAccDelay = nullptr;
    QSlider *sliderAccDelay = nullptr;
    QLabel *labelEndspeedCorrection = nullptr;
    QLineEdit *textEndspeedCorrection = nullptr;
    QSlider *sliderEndspeedCorrection = nullptr;
    QLineEdit *textKickstartSpeed = nullptr;
    QSlider *sliderKickstartSpeed = nullptr;
    QLabel *labelKickstartSpeed = nullptr;
    QLineEdit *textKickstartDuration = nullptr;
    QSlider *sliderKickstartDuration = nullptr;
    QLabel *labelKickstartDuration = nullptr;
    QLineEdit *textPWMFrequency = nullptr;
    QSlider *sliderPWMFrequency = nullptr;
    QLabel *labelPWMFrequency = nullptr;
    // pageMotorV6
    QLineEdit *text6AccDelay = nullptr;
    QSlider *slider6AccDelay = nullptr;
    QLabel *label6AccDelay = nullptr;
    QLineEdit *text6MotorFactor = nullptr;
    QLineEdit *text6PIDKp = nullptr;
    QLineEdit *text6PIDKi = nullptr;
    QPushButton *buttonCalibrate = nullptr;
    QSlider *slider6MotorFactor = nullptr;
    QSlider *slider6PIDKp = nullptr;
    QSlider *slider6PIDKi = nullptr;
    QLabel *label6MotorFactor = nullptr;
    QCheckBox *check6Manual = nullptr;
    QLabel *label6PIDKi = nullptr;
    QLabel *label6PIDKp = nullptr;
    QLabel *labelNotCalibrated = nullptr;
    QLabel *labelRelayHold = nullptr;
    QLabel *labelAutoPolarity = nullptr;
    QSlider *sliderRelayHold = nullptr;
    QSlider *sliderAutoPolarity = nullptr;
    QLineEdit *textAutoPolarity = nullptr;
    QLineEdit *textRelayHold = nullptr;
    // pageSetupJog: the jog buttons by index (1..3 and 5..7; 0 and 4 stay empty)
    std::array<buttonKRxRotateClass *, 8> buttonKRxRotate{};
    QPushButton *buttonKRxReverse = nullptr;
    QPushButton *buttonKRxDeleteLast = nullptr;
    QPushButton *buttonKRxSaveTrack = nullptr;
    QLabel *labelKRxChange = nullptr;
    QPushButton *buttonKRxUpdate = nullptr;
    QPushButton *buttonKRxState = nullptr;
    QPushButton *buttonKRxRed = nullptr;
    QPushButton *buttonKRxGreen = nullptr;
    QLabel *labelKRxPosition = nullptr;
    QLabel *labelKRxPositionActive = nullptr;
    QLineEdit *textKRxAfritA = nullptr;
    QLineEdit *textKRxAfritB = nullptr;
    UpDown *updownKRxAfrit = nullptr;
    QLabel *labelKRxAfritA = nullptr;
    QLabel *labelKRxAfritB = nullptr;
    // pageDelays
    QSlider *sliderShutdownDelay = nullptr;
    QSlider *sliderEndpointDelay = nullptr;
    QSlider *sliderEStopSensorDelay = nullptr;
    QSlider *sliderBellDelay = nullptr;
    QSlider *sliderStartDelay = nullptr;
    QLabel *labelShutdownDelay = nullptr;
    QLabel *labelEndpointDelay = nullptr;
    QLabel *labelEStopSensorDelay = nullptr;
    QLabel *labelBellDelay = nullptr;
    QLabel *labelStartDelay = nullptr;
    QLineEdit *textShutdownDelay = nullptr;
    QLineEdit *textEndpointDelay = nullptr;
    QLineEdit *textEStopSensorDelay = nullptr;
    QLineEdit *textBellDelay = nullptr;
    QLineEdit *textStartDelay = nullptr;
    // pageSetupButtons
    QPushButton *buttonKRxCancelSetup = nullptr;
    QPushButton *buttonKRxRestart = nullptr;
    QPushButton *buttonKRxWriteAll = nullptr;
    QPushButton *ButtonKRxReadAll = nullptr;
    QPushButton *buttonKRxErase = nullptr;

    // ---- Protocol: requests, replies, connection ----
    // Every message the main window receives for this window's address.
    void ProcessInmessage(uint8_t command, uint8_t length, const DataBytes &data);
    // The single exit of every request: refused while off, else handed to the
    // transport with the reply watchdog armed.
    void SendKRVMessage(KRVMessage message);
    // Builds the request of one command code from the window's values.
    void SendKRV(qint64 code);
    void Disconnect();
    void SetAddress(uint8_t address);
    void Connect();
    void RequestDisconnect();
    void SetWorkingMode(bool visible);
    void timerKRVresponse_Action();

    // ---- Window life and texts ----
    void SetLanguage(const QString &language);
    void Show();
    void Event_Open();
    // Returns true to cancel the close.
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();

    // ---- Drawing, timers and the operating panel ----
    void canvasDS_Paint(QPainter &g);
    // Where the next frame must repaint the drawing: nothing when nothing it shows changed.
    QRegion canvasDS_FrameArea();
    TurntableSnapshot canvasDSSnapshot();
    void timerIcon_Action();
    void timerTestSensors_Action();
    void buttonConnect_Action();
    void buttonStart_Action();
    void button180_Action();
    void buttonStop_Action();
    void buttonEStop_Action();
    void LR_Button_Action();
    // Also on Return or Enter, as textTrackRelay_LostFocus.
    void txtTarget_LostFocus();
    void txtTarget_TextChange();
    void udTarget_Down();
    void udTarget_Up();
    void buttonTestSensors_Action();
    void buttonPolarity_Action();
    void buttonTrackRelay_Action();
    void updownTrackRelay_Up();
    void updownTrackRelay_Down();
    void textTrackRelay_TextChange();
    void textTrackRelay_LostFocus();
    void buttonSetKRVaddress_Action();
    void updownKRVaddress_Up();
    void updownKRVaddress_Down();

    // Pictures of the window, loaded once from the resources.
    static QPixmap cw_arrow();
    static QPixmap ccw_arrow();
    static QPixmap PoIS();
    static QPixmap PoIX();

    // ---- Settings and track-position setup ----
    void DisplaySliderValues();
    void KRxGoToPosition(qint64 angle, qint64 direction);
    void KRxSavePosition(qint64 track);
    void KRxReadPosition(qint64 track);
    void KRxToonAfrit();
    void KRxStartSetup();

    void buttonReadValues_Action();
    void buttonWriteValues_Action();
    void buttonCalibrate_Action();
    void buttonResetValues_Action();
    void buttonKRxErase_Action();
    void check6Manual_Action();
    void sliderMinSpeed_ValueChanged();
    void sliderMaxSpeed_ValueChanged();
    void sliderAccDelay_ValueChanged();
    void sliderSlowdownPositions_ValueChanged();
    void sliderSLowdownAngle_ValueChanged();
    void sliderEndspeedCorrection_ValueChanged();
    void sliderKickstartSpeed_ValueChanged();
    void sliderKickstartDuration_ValueChanged();
    void sliderPWMFrequency_ValueChanged();
    void sliderStartDelay_ValueChanged();
    void sliderBellDelay_ValueChanged();
    void sliderEStopSensorDelay_ValueChanged();
    void sliderEndpointDelay_ValueChanged();
    void sliderShutdownDelay_ValueChanged();
    void slider6AccDelay_ValueChanged();
    void slider6MotorFactor_ValueChanged();
    void slider6PIDKp_ValueChanged();
    void slider6PIDKi_ValueChanged();
    void sliderAutoPolarity_ValueChanged();
    void sliderRelayHold_ValueChanged();
    // Jog buttons: true lets the release follow the press.
    bool buttonKRxRotate_MouseDown(buttonKRxRotateClass *member, int x, int y);
    bool buttonKRxRotate_MouseUp(buttonKRxRotateClass *member, int x, int y);
    void buttonKRxSetup_Action();
    void buttonKRxRestart_Action();
    void buttonKRxCancelSetup_Action();
    void buttonKRxSaveTrack_Action();
    void buttonKRxDeleteLast_Action();
    void buttonKRxReverse_Action();
    void ButtonKRxReadAll_Action();
    void buttonKRxWriteAll_Action();
    void buttonKRxUpdate_Action();
    void buttonKRxState_Action();
    void buttonKRxRed_Action();
    void buttonKRxGreen_Action();
    void updownKRxAfrit_Up();
    void updownKRxAfrit_Down();

    // Replies of the settings exchange (51, 52, 54, 59, 61, 99) and of the
    // angle and position table (30, 31, 38, 98), after their length was accepted.
    void ProcessSettingsReply(uint8_t command, uint8_t length, const DataBytes &data);
    void ProcessPositionReply(uint8_t command, uint8_t length, const DataBytes &data);

signals:
    // The window is closing; whoever holds it drops its entry.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildLayout();
    void BindHandlers();
    void ApplyConnectionCaptions(bool on);
    void ReplyVersion(const DataBytes &data);
    void ReplySensorType(uint8_t length, const DataBytes &data);
    void ReplyStatus(bool update, const DataBytes &data);
    void RunMotorIcon();
    // The sensor test's caption, flag and angle/level readouts back to "not testing".
    void ResetSensorTestDisplay();
    // The main window's side of a request and of a disconnect.
    void HandOver(const KRVMessage &message);
    void SignalMainDisconnect();
    // The link holds a message unread, while an earlier one is handled.
    bool ReplyHeldByLink() const;

    // Does what a setup operation asks and shows the setup's controls.
    void ApplyKRxStep(const KRxStep &step);
    void ShowKRxControls();

    DevicePort *port_ = nullptr;
    ReplyWatchdog *replyWatchdog_ = nullptr;
    WidgetStates startControls_;
    TurntableCache canvasDSPicture_;

    // Settings: the one way values reach the sliders and their fields.
    void ShowSetting(const KRVSettingRow &row);
    void StoreSettings(const KRVSettings &values);
    void SettingMoved(QSlider *slider);
    KRVExchangeState SettingsExchangeState() const;
    void ApplyExchange(const KRVExchangeResult &result);
    // A caution dialog in the application's language; true to go on.
    bool Caution(KRVCaution caution);
};
