#pragma once

#include "app/orvanel.h"

#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, so App()
// works in every test.
#define ORVANEL_TEST_MAIN(TestClass)                      \
    int main(int argc, char **argv)                       \
    {                                                     \
        Orvanel app(argc, argv);                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);          \
        TestClass tc;                                     \
        QTEST_SET_MAIN_SOURCE_PATH                        \
        return QTest::qExec(&tc, argc, argv);             \
    }
