// Standard and Advanced modes, link options and the address fields. The rules
// of the address fields are in app/busaddress.h; these handlers read the
// controls and write the results back.
#include "app/windowmain.h"

#include "ui/appservices.h"
#include "ui/updown.h"
#include "controller/windowkrv.h"
#include "krn/windowkrn.h"
#include "app/busaddress.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void windowMain::AdvancedMode()
{
    // The height grows before the Advanced controls appear, so they fit in the content area.
    setContentHeight(kAdvancedHeight);
    checkQBRA->setVisible(true);
    textKRVaddress->setVisible(true);
    updownKRVaddress->setVisible(true);
    buttonOpenKRN->setVisible(true);
    buttonOpenKRV->setVisible(true);
    ModeBasic = false;
    if (KRVwindow[1])
        KRVwindow[1]->SetWorkingMode(true);
}

void windowMain::StandardMode()
{
    // Standard mode is refused with a beep while a KRN window or any controller window other than
    // 1 is open; ModeBasic then stays false and the controls stay as they are.
    ModeBasic = true;
    if (KRNwindow)
        ModeBasic = false;
    for (int i = 2; i <= 7; ++i) {
        if (KRVwindow[i])
            ModeBasic = false;
    }
    if (!ModeBasic) {
        AppServices::instance().beep();
    } else {
        checkQBRA->setVisible(false);
        textKRVaddress->setVisible(false);
        updownKRVaddress->setVisible(false);
        buttonOpenKRN->setVisible(false);
        buttonOpenKRV->setVisible(false);
        // Unticking both boxes resets the link kind to Direct.
        checkQBRA->setChecked(false);
        checkValtor->setChecked(false);
        // The board address goes back to 1, not extended, in the field and the properties alike.
        SetBoardAddress(QStringLiteral("1"), BoardAddress{1, false});
        updownQBRA->setVisible(false);
        checkValtor->setVisible(false);
        // Unticking the box hides the field through its handler, but only
        // when the box was ticked.
        textQBRA->setVisible(false);
        textKRVaddress->setText(QStringLiteral("1"));
        setContentHeight(kStandardHeight);
    }
    // Window 1 is told the outcome either way: working mode only when Advanced stays.
    if (KRVwindow[1])
        KRVwindow[1]->SetWorkingMode(!ModeBasic);
}

void windowMain::checkQBRA_Action()
{
    const bool on = checkQBRA->isChecked();
    textQBRA->setVisible(on);
    updownQBRA->setVisible(on);
    checkValtor->setVisible(on);
    // Unticking QBRA also unticks Valtor, so linkKind falls back to Direct.
    if (!on)
        checkValtor->setChecked(false);
}

void windowMain::checkValtor_Action()
{
    // Unticking Valtor with a plain address above the plain cap pulls the address down to the cap;
    // an extended address is left alone.
    const int cap = busaddress::plainCap(false);
    if (!checkValtor->isChecked() && QBRAeXtended == 0 && QBRAaddress > cap)
        SetBoardAddress(QString::number(cap), BoardAddress{static_cast<uint8_t>(cap), false});
}

void windowMain::SetBoardAddress(const QString &text, BoardAddress board)
{
    // Field text and both properties change together; boardAddress reads the properties for the
    // frame headers.
    textQBRA->setText(text);
    QBRAaddress = board.address;
    QBRAeXtended = board.extended ? 1 : 0;
}

void windowMain::textQBRA_LostFocus()
{
    // The rules depend on whether Valtor is ticked; the parsed text replaces what was typed.
    const busaddress::Field field = busaddress::parse(textQBRA->text(), checkValtor->isChecked());
    SetBoardAddress(field.text, field.board);
}

void windowMain::updownQBRA_Up()
{
    const busaddress::Field field = busaddress::stepUp(textQBRA->text(), checkValtor->isChecked());
    SetBoardAddress(field.text, field.board);
}

void windowMain::updownQBRA_Down()
{
    const busaddress::Field field = busaddress::stepDown(textQBRA->text(), checkValtor->isChecked());
    SetBoardAddress(field.text, field.board);
}

void windowMain::updownKRVaddress_Up()
{
    textKRVaddress->setText(busaddress::controllerUp(textKRVaddress->text()));
}

void windowMain::updownKRVaddress_Down()
{
    textKRVaddress->setText(busaddress::controllerDown(textKRVaddress->text()));
}
