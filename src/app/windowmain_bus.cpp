// What the link reads of the main window (link kind, board address, logging),
// and the window's answer when the link gives up on a silent board.
#include "app/windowmain.h"

#include "app/orvanel.h"
#include "ui/appservices.h"
#include "ui/texts.h"

#include <QCheckBox>
#include <QPointer>

BoardAddress windowMain::boardAddress() const
{
    return {QBRAaddress, QBRAeXtended != 0};
}

LinkKind windowMain::linkKind() const
{
    if (checkValtor->isChecked())
        return LinkKind::Valtor;
    return checkQBRA->isChecked() ? LinkKind::QBRA : LinkKind::Direct;
}

bool windowMain::logging() const
{
    return App().LogMessages;
}

void windowMain::busNoResponse(BusMode name)
{
    QPointer<windowMain> self(this);
    AppServices::instance().messageBox(
        this, Texts::get(QStringLiteral("bus"), QStringLiteral("noResponse"), App().Language).arg(busName(name)));
    if (self)
        Disconnect();
}
