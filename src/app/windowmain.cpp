#include "app/windowmain.h"

#include "ui/fieldcolours.h"
#include "ui/windowflags.h"
#include "ui/canvas.h"
#include "app/mainmenubar.h"
#include "app/orvanel.h"
#include "ui/pictures.h"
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
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

windowMain *theMain = nullptr;

enum class Kind { PushButton, Label, Popup, TextField, UpDownArrows, CheckBox, Serial, Timer, CanvasKind };

// One row per control, in creation order; the tab order follows the rows that
// take the focus.
struct ControlRow
{
    const char *name;
    Kind kind;
    QRect place;
    const char *text;
    bool visible;
    bool enabled;
};

const ControlRow kControls[] = {
    {"buttonConnect", Kind::PushButton, {300, 12, 108, 22}, "Connect", true, false},
    {"labelSerialPort", Kind::Label, {7, 13, 78, 22}, "Serial Port", true, true},
    {"popupDevices", Kind::Popup, {95, 12, 192, 22}, "", true, true},
    {"textKRVaddress", Kind::TextField, {458, 42, 19, 22}, "1", false, true},
    {"updownKRVaddress", Kind::UpDownArrows, {480, 42, 13, 23}, "", false, true},
    {"checkQBRA", Kind::CheckBox, {95, 43, 58, 20}, "QBRA", false, true},
    {"checkValtor", Kind::CheckBox, {215, 43, 74, 20}, "Valtor", false, true},
    {"textQBRA", Kind::TextField, {158, 42, 38, 22}, "1", false, true},
    {"updownQBRA", Kind::UpDownArrows, {198, 42, 13, 23}, "", false, true},
    {"serialComm", Kind::Serial, {}, "", false, true},
    {"timerDevListUpdate", Kind::Timer, {}, "", false, true},
    {"timerValtorResponse", Kind::Timer, {}, "", false, true},
    {"buttonOpenKRV", Kind::PushButton, {300, 42, 150, 22}, "Open KRV Window", false, true},
    {"buttonOpenKRN", Kind::PushButton, {525, 42, 150, 22}, "Open KRN Window", false, true},
    {"canvasLang", Kind::CanvasKind, {431, 14, 27, 18}, "", true, true},
    {"canvasHOLK", Kind::CanvasKind, {473, 10, 200, 25}, "", true, true},
    {"labelNoCTS", Kind::Label, {473, 10, 200, 27}, "Not Clear to Send!", false, true},
};

QString mainText(const char *key, const QString &language)
{
    return Texts::get(QStringLiteral("main"), QString::fromLatin1(key), language);
}

} // namespace

windowMain *windowMain::instance()
{
    return theMain;
}

windowMain::windowMain(std::unique_ptr<SerialPort> port, QWidget *parent)
    : QMainWindow(parent, kFixedWindowFlags)
    , port_(std::move(port))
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
    setContentHeight(73);

    buildControls();
    Event_Open();
}

windowMain::~windowMain()
{
    if (theMain == this)
        theMain = nullptr;
    if (port_)
        port_->disconnect(this);
}

void windowMain::buildControls()
{
    QWidget *content = centralWidget();
    QWidget *previousFocus = nullptr;

    for (const ControlRow &row : kControls) {
        const QString name = QString::fromLatin1(row.name);
        const QString text = QString::fromUtf8(row.text);
        QWidget *widget = nullptr;

        switch (row.kind) {
        case Kind::PushButton: {
            auto *button = new QPushButton(text, content);
            button->setAutoDefault(false);
            widget = button;
            break;
        }
        case Kind::Label: {
            auto *label = new QLabel(text, content);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            widget = label;
            break;
        }
        case Kind::Popup:
            widget = new QComboBox(content);
            break;
        case Kind::TextField: {
            auto *field = new QLineEdit(text, content);
            field->setAlignment(Qt::AlignCenter);
            field->setFrame(true);
            setWhiteFieldColours(field);
            widget = field;
            break;
        }
        case Kind::UpDownArrows:
            widget = new UpDown(content);
            break;
        case Kind::CheckBox:
            widget = new QCheckBox(text, content);
            break;
        case Kind::CanvasKind:
            widget = new Canvas(content);
            break;
        case Kind::Serial:
            port_->setObjectName(name);
            serialComm = port_.get();
            connect(serialComm, &SerialPort::dataReceived, this, &windowMain::serialComm_DataReceived);
            connect(serialComm, &SerialPort::deviceLost, this, &windowMain::serialComm_DeviceLost);
            continue;
        case Kind::Timer: {
            auto *timer = new QTimer(this);
            timer->setObjectName(name);
            if (name == QLatin1String("timerDevListUpdate")) {
                timerDevListUpdate = timer;
                timer->setInterval(500);
                timer->setSingleShot(false);
                connect(timer, &QTimer::timeout, this, &windowMain::timerDevListUpdate_Action);
                timer->start();
            } else {
                timerValtorResponse = timer;
                timer->setInterval(100);
                timer->setSingleShot(true);
                connect(timer, &QTimer::timeout, this, &windowMain::timerValtorResponse_Action);
            }
            continue;
        }
        }

        widget->setObjectName(name);
        widget->setGeometry(row.place);
        widget->setVisible(row.visible);
        widget->setEnabled(row.enabled);
        if (widget->focusPolicy() != Qt::NoFocus && row.kind != Kind::Label) {
            if (previousFocus)
                QWidget::setTabOrder(previousFocus, widget);
            previousFocus = widget;
        }

        // Settings of this control, then its handlers.
        if (name == QLatin1String("buttonConnect")) {
            buttonConnect = static_cast<QPushButton *>(widget);
            connect(buttonConnect, &QPushButton::clicked, this, &windowMain::buttonConnect_Action);
        } else if (name == QLatin1String("labelSerialPort")) {
            labelSerialPort = static_cast<QLabel *>(widget);
            labelSerialPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QPalette palette = labelSerialPort->palette();
            palette.setColor(QPalette::WindowText, Qt::black);
            labelSerialPort->setPalette(palette);
        } else if (name == QLatin1String("popupDevices")) {
            popupDevices = static_cast<QComboBox *>(widget);
            connect(popupDevices, &QComboBox::currentIndexChanged, this, &windowMain::popupDevices_Change);
        } else if (name == QLatin1String("textKRVaddress")) {
            textKRVaddress = static_cast<QLineEdit *>(widget);
            textKRVaddress->setReadOnly(true);
        } else if (name == QLatin1String("updownKRVaddress")) {
            updownKRVaddress = static_cast<UpDown *>(widget);
            connect(updownKRVaddress, &UpDown::down, this, &windowMain::updownKRVaddress_Down);
            connect(updownKRVaddress, &UpDown::up, this, &windowMain::updownKRVaddress_Up);
        } else if (name == QLatin1String("checkQBRA")) {
            checkQBRA = static_cast<QCheckBox *>(widget);
            connect(checkQBRA, &QCheckBox::toggled, this, &windowMain::checkQBRA_Action);
        } else if (name == QLatin1String("checkValtor")) {
            checkValtor = static_cast<QCheckBox *>(widget);
            connect(checkValtor, &QCheckBox::toggled, this, &windowMain::checkValtor_Action);
        } else if (name == QLatin1String("textQBRA")) {
            textQBRA = static_cast<QLineEdit *>(widget);
            textQBRA->installEventFilter(this);
        } else if (name == QLatin1String("updownQBRA")) {
            updownQBRA = static_cast<UpDown *>(widget);
            connect(updownQBRA, &UpDown::down, this, &windowMain::updownQBRA_Down);
            connect(updownQBRA, &UpDown::up, this, &windowMain::updownQBRA_Up);
        } else if (name == QLatin1String("buttonOpenKRV")) {
            buttonOpenKRV = static_cast<QPushButton *>(widget);
            connect(buttonOpenKRV, &QPushButton::clicked, this, &windowMain::buttonOpenKRV_Action);
        } else if (name == QLatin1String("buttonOpenKRN")) {
            buttonOpenKRN = static_cast<QPushButton *>(widget);
            connect(buttonOpenKRN, &QPushButton::clicked, this, &windowMain::buttonOpenKRN_Action);
        } else if (name == QLatin1String("canvasLang")) {
            canvasLang = static_cast<Canvas *>(widget);
            canvasLang->setBackdrop(Flag_UK());
            connect(canvasLang, &Canvas::mouseDown, this,
                    [this](int x, int y) { canvasLang_MouseDown(x, y); });
        } else if (name == QLatin1String("canvasHOLK")) {
            canvasHOLK = static_cast<Canvas *>(widget);
            canvasHOLK->setBackdrop(HOLKwide200());
        } else if (name == QLatin1String("labelNoCTS")) {
            labelNoCTS = static_cast<QLabel *>(widget);
            labelNoCTS->setAlignment(Qt::AlignCenter);
            labelNoCTS->setTextInteractionFlags(Qt::NoTextInteraction);
            QPalette palette = labelNoCTS->palette();
            palette.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
            labelNoCTS->setPalette(palette);
        }
    }
}

int windowMain::contentHeight() const
{
    return centralWidget()->height();
}

void windowMain::setContentHeight(int height)
{
    centralWidget()->setFixedSize(kWidth, height);
    // Let the fixed-size layout take the new size at once, not at the next show.
    if (layout())
        layout()->activate();
}

QPoint windowMain::deviceWindowPosition() const
{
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
    if (windowLog *log = windowLog::existing())
        log->close();
    if (KRNwindow)
        KRNwindow->close();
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

bool windowMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == textQBRA) {
        if (event->type() == QEvent::FocusOut)
            textQBRA_LostFocus();
        else if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            // The click still goes on to the field.
            textQBRA_MouseDown(at.x(), at.y());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool windowMain::canvasLang_MouseDown(int, int)
{
    QString next;
    QPixmap flag;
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
    QString column;
    if (language == QLatin1String("DE"))
        column = QStringLiteral("DE");
    else if (language == QLatin1String("NL"))
        column = QStringLiteral("NL");
    else
        column = QStringLiteral("EN");

    labelSerialPort->setText(mainText("labelSerialPort", column));
    buttonOpenKRV->setText(mainText("buttonOpenKRV", column));
    buttonOpenKRN->setText(mainText("buttonOpenKRN", column));
    buttonConnect->setText(mainText(ConnectionStatus == linkConnected ? "disconnect" : "connect", column));

    if (KRNwindow)
        KRNwindow->SetLanguage(language);
    for (int i = 1; i <= 7; ++i) {
        if (KRVwindow[i])
            KRVwindow[i]->SetLanguage(language);
    }
}
