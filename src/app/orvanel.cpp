#include "app/orvanel.h"

#include "app/windowlog.h"
#include "app/windowmain.h"

namespace {
Orvanel *theApp = nullptr;
}

Orvanel::Orvanel(int &argc, char **argv)
    : QApplication(argc, argv)
{
    theApp = this;
    appSettings() = AppSettings{};
    setApplicationName(QStringLiteral("Orvanel"));
    setApplicationVersion(QStringLiteral("1.0.0"));
}

Orvanel::~Orvanel()
{
    if (theApp == this)
        theApp = nullptr;
}

void Orvanel::Event_Open()
{
    setQuitOnLastWindowClosed(true);
}

bool Orvanel::_ShowLog_Action()
{
    LogMessages = true;
    windowLog *log = windowLog::instance();
    // Placed before it is shown: a new window's frame is not known until the
    // window manager has framed it, and a move in between would put the title
    // bar where the frame's top should be.
    if (windowMain *main = windowMain::instance())
        log->move(main->x() + main->frameGeometry().width() + 5, main->y());
    log->Show();
    return true;
}

bool Orvanel::_Advanced_Action()
{
    if (windowMain *main = windowMain::instance())
        main->AdvancedMode();
    return true;
}

bool Orvanel::_Standard_Action()
{
    if (windowMain *main = windowMain::instance())
        main->StandardMode();
    return true;
}

Orvanel &App()
{
    Q_ASSERT(theApp);
    return *theApp;
}
