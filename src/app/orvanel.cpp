#include "app/orvanel.h"

namespace {
Orvanel *theApp = nullptr;
}

Orvanel::Orvanel(int &argc, char **argv)
    : QApplication(argc, argv)
{
    theApp = this;
}

Orvanel::~Orvanel()
{
    if (theApp == this)
        theApp = nullptr;
}

Orvanel &App()
{
    Q_ASSERT(theApp);
    return *theApp;
}
