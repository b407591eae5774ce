#pragma once

#include "app/orvanel.h"

// The program's application object for widget benchmarks; no screen needed.
inline Orvanel &benchApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static Orvanel *app = new Orvanel(argc, argv);
    return *app;
}
