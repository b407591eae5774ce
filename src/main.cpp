/*
 * Runs the application with the main window on the system serial port.
 */
#include "app/orvanel.h"
#include "app/windowmain.h"
#include "link/serialport.h"

int main(int argc, char **argv)
{
    Orvanel app(argc, argv);
    app.Event_Open();
    windowMain main(createSystemSerialPort());
    main.show();
    return app.exec();
}
