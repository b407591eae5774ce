#pragma once

#include "link/frameguard.h"

// Counts FrameGuard reports for its lifetime instead of stopping the program.
class FrameGuardSpy
{
public:
    FrameGuardSpy()
    {
        reports() = 0;
        FrameGuard::setHandler([](const char *) { ++reports(); });
    }
    ~FrameGuardSpy() { FrameGuard::setHandler(nullptr); }
    FrameGuardSpy(const FrameGuardSpy &) = delete;
    FrameGuardSpy &operator=(const FrameGuardSpy &) = delete;

    int count() const { return reports(); }

private:
    static int &reports()
    {
        static int n = 0;
        return n;
    }
};
