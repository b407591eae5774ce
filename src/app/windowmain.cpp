/*
 * Builds the main window around a DeviceLink that owns the port's traffic: the constructor makes
 * the link, binds the window's transport references to the link's state, installs the shared menu
 * bar, then creates the controls from a table and wires the link's signals and the controls to the
 * window's handlers. The window registers itself for instance() and clears that on destruction,
 * when it also deletes the device windows before the link goes. The content height switches
 * between Standard and Advanced sizes, and the language flag cycles EN, NL, DE and passes the
 * language to every open device window.
 */
#include "app/windowmain.h"

#include "ui/windowflags.h"
#include "ui/appservices.h"
#include "ui/canvas.h"
#include "ui/committingfield.h"
#include "ui/controltable.h"
#include "app/mainmenubar.h"
#include "app/orvanel.h"
#include "ui/pictures.h"
#include "ui/appsettings.h"
#include "ui/texts.h"
#include "ui/updown.h"
#include "app/windowlog.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Set by the constructor and cleared only by the destructor of that same window.
windowMain *theMain = nullptr;

using ControlTable::Kind;
using enum ControlTable::Flag;

// Each row names its member, so build, given this window, fills these members; every connect after
// build relies on that.
#define MEMBER(m) CONTROL_MEMBER(windowMain, m)

// Hidden rows are shown later: the controller address pair, the QBRA box and both open buttons by
// AdvancedMode, the QBRA field, its up-down and the Valtor box by checkQBRA_Action, and the
// warning label by UpdateClearToSend. The logo and the warning label share one place, and only one
// of them is visible at a time.
const ControlTable::Row kControls[] = {
    {Kind::PushButton, MEMBER(buttonConnect), 300, 12, 108, 22, "Connect", Disabled, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelSerialPort), 7, 13, 78, 22, "Serial Port", Right, -1, 0, 0, 0, 0},
    {Kind::Popup, MEMBER(popupDevices), 95, 12, 192, 22, "", 0, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textKRVaddress), 458, 42, 19, 22, "1", Centre | ReadOnly | Hidden, -1, 0, 0, 0, 0},
    {Kind::UpDown, MEMBER(updownKRVaddress), 480, 42, 13, 23, "", Hidden, -1, 0, 0, 0, 0},
    {Kind::CheckBox, MEMBER(checkQBRA), 95, 43, 58, 20, "QBRA", Hidden, -1, 0, 0, 0, 0},
    {Kind::CheckBox, MEMBER(checkValtor), 215, 43, 74, 20, "Valtor", Hidden, -1, 0, 0, 0, 0},
    {Kind::TextField, MEMBER(textQBRA), 158, 42, 38, 22, "1", Centre | Hidden, -1, 0, 0, 0, 0},
    {Kind::UpDown, MEMBER(updownQBRA), 198, 42, 13, 23, "", Hidden, -1, 0, 0, 0, 0},
    {Kind::Timer, MEMBER(timerDevListUpdate), 0, 0, 0, 0, nullptr, Started, -1, 500, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonOpenKRV), 300, 42, 150, 22, "Open KRV Window", Hidden, -1, 0, 0, 0, 0},
    {Kind::PushButton, MEMBER(buttonOpenKRN), 525, 42, 150, 22, "Open KRN Window", Hidden, -1, 0, 0, 0, 0},
    {Kind::Canvas, MEMBER(canvasLang), 431, 14, 27, 18, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::Canvas, MEMBER(canvasHOLK), 473, 10, 200, 25, nullptr, 0, -1, 0, 0, 0, 0},
    {Kind::Label, MEMBER(labelNoCTS), 473, 10, 200, 27, "Not Clear to Send!", Centre | RedText | Hidden, -1, 0, 0, 0, 0},
};

#undef MEMBER

// One text of the main window's table, looked up by key in the given language column.
QString mainText(const char *key, const QString &language)
{
    return Texts::get(QStringLiteral("main"), QString::fromLatin1(key), language);
}

} // namespace

windowMain *windowMain::instance()
{
    return theMain;
}

// The link gets this window as its Settings, so it reads the link kind, board address and logging
// from the controls built below. The reference members come after link_ in declaration order, so
// the link exists when they are bound to its state.
windowMain::windowMain(std::unique_ptr<SerialPort> port, QWidget *parent)
    : QMainWindow(parent, kFixedWindowFlags)
    , link_(std::make_unique<DeviceLink>(std::move(port), static_cast<DeviceLink::Settings &>(*this)))
    , ConnectionStatus(link_->ConnectionStatus)
    , inKRVmessage(link_->inKRVmessage)
    , bus(link_->bus)
    , inKRVchecksum(link_->inKRVchecksum)
    , inKRVstate(link_->inKRVstate)
{
    theMain = this;
    setObjectName(QStringLiteral("windowMain"));

    setMenuBar(MainMenuBar::instance());
    setWindowTitle(QStringLiteral("Orvanel 1.2 Build 6"));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
    // The window takes exactly the size of its content plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A first height so the content has a size while the controls are built; Event_Open then sets
    // kStandardHeight.
    setContentHeight(73);

    buildControls();
    Event_Open();
}

windowMain::~windowMain()
{
    if (theMain == this)
        theMain = nullptr;
    CommittingField::release(this);
    // The device windows talk to the link, which goes with this window.
    delete KRNwindow.data();
    for (auto &window : KRVwindow)
        delete window.data();
    // Removes every connection from the link's signals to this window, so a signal the link sends
    // while it is destroyed after this body reaches no handler of this half-destroyed window.
    link_->disconnect(this);
}

void windowMain::buildControls()
{
    // Port and reply timer come from the link; the window keeps only pointers under its own member
    // names.
    serialComm = link_->port();
    serialComm->setObjectName(QStringLiteral("serialComm"));
    timerValtorResponse = link_->replyTimer();
    connect(link_.get(), &DeviceLink::messageReceived, this, &windowMain::DispatchMessage);
    connect(link_.get(), &DeviceLink::logLine, this, &windowMain::LogText);
    connect(link_.get(), &DeviceLink::sendRefused, this, [] { AppServices::instance().beep(); });
    connect(link_.get(), &DeviceLink::beforeTransmit, this, &windowMain::UpdateClearToSend);
    connect(link_.get(), &DeviceLink::noResponse, this, &windowMain::busNoResponse);
    connect(link_.get(), &DeviceLink::disconnectSignalled, this, &windowMain::SignalDisconnect);
    connect(link_.get(), &DeviceLink::deviceLost, this, &windowMain::serialComm_DeviceLost);

    // Controls are made after the link's signals are wired and before their own signals are
    // connected.
    ControlTable::build(this, centralWidget(), kControls);

    connect(buttonConnect, &QPushButton::clicked, this, &windowMain::buttonConnect_Action);
    connect(popupDevices, &QComboBox::currentIndexChanged, this, &windowMain::popupDevices_Change);
    connect(updownKRVaddress, &UpDown::down, this, &windowMain::updownKRVaddress_Down);
    connect(updownKRVaddress, &UpDown::up, this, &windowMain::updownKRVaddress_Up);
    connect(checkQBRA, &QCheckBox::toggled, this, &windowMain::checkQBRA_Action);
    connect(checkValtor, &QCheckBox::toggled, this, &windowMain::checkValtor_Action);
    connect(CommittingField::watch(textQBRA, CommittingField::FocusOut | CommittingField::Click),
            &CommittingField::commit, this, &windowMain::textQBRA_LostFocus);
    connect(updownQBRA, &UpDown::down, this, &windowMain::updownQBRA_Down);
    connect(updownQBRA, &UpDown::up, this, &windowMain::updownQBRA_Up);
    connect(timerDevListUpdate, &QTimer::timeout, this, &windowMain::timerDevListUpdate_Action);
    connect(buttonOpenKRV, &QPushButton::clicked, this, &windowMain::buttonOpenKRV_Action);
    connect(buttonOpenKRN, &QPushButton::clicked, this, &windowMain::buttonOpenKRN_Action);
    // Starts with the UK flag, matching the English start.
    canvasLang->setBackdrop(Flag_UK());
    connect(canvasLang, &Canvas::mouseDown, this, [this](int x, int y) { canvasLang_MouseDown(x, y); });
    canvasHOLK->setBackdrop(HOLKwide200());
}

int windowMain::contentHeight() const
{
    return centralWidget()->height();
}

void windowMain::setContentHeight(int height)
{
    // Only the height varies; the width is always kWidth (688).
    centralWidget()->setFixedSize(kWidth, height);
    // Let the fixed-size layout take the new size at once, not at the next show.
    if (layout())
        layout()->activate();
}

QPoint windowMain::deviceWindowPosition() const
{
    // A frame at (0, 0), 100 pixels high, gives (0, 130) for a new device window.
    const QRect frame = frameGeometry();
    return {frame.left(), frame.top() + frame.height() + 30};
}

void windowMain::Event_Open()
{
    setContentHeight(kStandardHeight);
    // Top-left of the free screen area, set before the first show: the log window
    // beside it and a controller window below it then fit on a small screen, and
    // a window manager that centres new windows leaves it there.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
}

void windowMain::Event_Close()
{
    // Each of these windows runs its own close handling; closing the log window turns logging off.
    if (windowLog *log = windowLog::existing())
        log->close();
    if (KRNwindow)
        KRNwindow->close();
    // Controller addresses run 1 to 7; entry 0 is never used.
    for (int i = 1; i <= 7; ++i) {
        if (KRVwindow[i])
            KRVwindow[i]->close();
    }
}

void windowMain::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QMainWindow::closeEvent(event);
}

bool windowMain::canvasLang_MouseDown(int, int)
{
    QString next;
    QPixmap flag;
    // EN goes to NL, NL to DE, and DE or any other code to EN.
    if (App().Language == QLatin1String("EN")) {
        next = QStringLiteral("NL");
        flag = Flag_NL();
    } else if (App().Language == QLatin1String("NL")) {
        next = QStringLiteral("DE");
        flag = Flag_DE();
    } else {
        next = QStringLiteral("EN");
        flag = Flag_UK();
    }
    App().Language = next;
    canvasLang->setBackdrop(flag);
    SetLanguage(App().Language);
    return false;
}

void windowMain::SetLanguage(const QString &language)
{
    const QString column = languageColumn(language);

    labelSerialPort->setText(mainText("labelSerialPort", column));
    buttonOpenKRV->setText(mainText("buttonOpenKRV", column));
    buttonOpenKRN->setText(mainText("buttonOpenKRN", column));
    // The caption reads "disconnect" only when connected; while connecting it still shows
    // "connect".
    buttonConnect->setText(mainText(ConnectionStatus == linkConnected ? "disconnect" : "connect", column));

    // Device windows get the language code itself, not the column derived from it.
    if (KRNwindow)
        KRNwindow->SetLanguage(language);
    for (int i = 1; i <= 7; ++i) {
        if (KRVwindow[i])
            KRVwindow[i]->SetLanguage(language);
    }
}
