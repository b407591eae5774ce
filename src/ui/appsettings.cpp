/*
 * A function-local static, so the one set is made at first use.
 */
#include "ui/appsettings.h"

AppSettings &appSettings()
{
    static AppSettings settings;
    return settings;
}
