// The controller window's own events: life cycle, texts, drawing, timers and
// the operating panel.
#include "controller/windowkrv.h"

#include "app/pictures.h"
#include "app/windowmain.h"

#include <QMouseEvent>
#include <QPainter>

buttonKRxRotateClass::buttonKRxRotateClass(int index, QWidget *parent)
    : QPushButton(parent), Index(index)
{
}

void buttonKRxRotateClass::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);
    emit mouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void buttonKRxRotateClass::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    emit mouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

QPixmap windowKRV::cw_arrow() { return ::cw_arrow(); }
QPixmap windowKRV::ccw_arrow() { return ::ccw_arrow(); }
QPixmap windowKRV::PoIS() { return ::PoIS(); }
QPixmap windowKRV::PoIX() { return ::PoIX(); }

void windowKRV::Show()
{
    show();
    raise();
    activateWindow();
}

void windowKRV::Close()
{
    close();
}

void windowKRV::Event_Open()
{
    for (int i = 0; i < 48; ++i)
        SensorActive[i] = 0;
    for (int i = 0; i < 3; ++i)
        Version[i] = 0;
    DisplaySliderValues();
}

void windowKRV::SetLanguage(const QString &language)
{
    if (language == QLatin1String("NL") || language == QLatin1String("DE"))
        Language = language;
    else
        Language = QStringLiteral("EN");
}

bool windowKRV::Event_CancelClose(bool)
{
    return false;
}

void windowKRV::Event_Close()
{
    // Only the table entry goes: nothing is sent and the port stays open.
    windowMain *main = windowMain::instance();
    if (main && KRVaddress >= 1 && KRVaddress <= 7 && main->KRVwindow[KRVaddress] == this)
        main->KRVwindow[KRVaddress] = nullptr;
}

void windowKRV::canvasDS_Paint(QPainter &) {}
void windowKRV::timerIcon_Action() {}
void windowKRV::timerTestSensors_Action() {}
void windowKRV::buttonConnect_Action() {}
void windowKRV::buttonStart_Action() {}
void windowKRV::button180_Action() {}
void windowKRV::buttonStop_Action() {}
void windowKRV::buttonEStop_Action() {}
void windowKRV::LR_Button_Action() {}
void windowKRV::txtTarget_LostFocus() {}
void windowKRV::txtTarget_TextChange() {}
bool windowKRV::txtTarget_KeyDown(const QString &) { return false; }
void windowKRV::udTarget_Down() {}
void windowKRV::udTarget_Up() {}
void windowKRV::buttonTestSensors_Action() {}
void windowKRV::buttonPolarity_Action() {}
void windowKRV::buttonTrackRelay_Action() {}
void windowKRV::updownTrackRelay_Up() {}
void windowKRV::updownTrackRelay_Down() {}
void windowKRV::textTrackRelay_TextChange() {}
void windowKRV::textTrackRelay_LostFocus() {}
bool windowKRV::textTrackRelay_KeyDown(const QString &) { return false; }
void windowKRV::buttonSetKRVaddress_Action() {}
void windowKRV::updownKRVaddress_Up() {}
void windowKRV::updownKRVaddress_Down() {}
