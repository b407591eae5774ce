#include "app/orvanel.h"

int main(int argc, char **argv)
{
    Orvanel app(argc, argv);
    return app.exec();
}
