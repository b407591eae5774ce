// Standard and Advanced modes, link options and the address fields.
#include "app/windowmain.h"

#include "app/appservices.h"
#include "app/updown.h"
#include "controller/windowkrv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

void windowMain::AdvancedMode()
{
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
        checkQBRA->setChecked(false);
        checkValtor->setChecked(false);
        textQBRA->setText(QStringLiteral("1"));
        QBRAaddress = 1;
        QBRAeXtended = 0;
        updownQBRA->setVisible(false);
        checkValtor->setVisible(false);
        textQBRA->setVisible(false);
        textKRVaddress->setText(QStringLiteral("1"));
        setContentHeight(kStandardHeight);
    }
    if (KRVwindow[1])
        KRVwindow[1]->SetWorkingMode(!ModeBasic);
}

void windowMain::checkQBRA_Action()
{
    const bool on = checkQBRA->isChecked();
    textQBRA->setVisible(on);
    updownQBRA->setVisible(on);
    checkValtor->setVisible(on);
    if (!on)
        checkValtor->setChecked(false);
}

void windowMain::checkValtor_Action() {}
void windowMain::textQBRA_LostFocus() {}
bool windowMain::textQBRA_MouseDown(int, int)
{
    textQBRA_LostFocus();
    return false;
}
void windowMain::updownQBRA_Up() {}
void windowMain::updownQBRA_Down() {}

void windowMain::updownKRVaddress_Up()
{
    const int n = textKRVaddress->text().toInt();
    if (n < 7)
        textKRVaddress->setText(QString::number(n + 1));
}

void windowMain::updownKRVaddress_Down()
{
    const int n = textKRVaddress->text().toInt();
    if (n > 1)
        textKRVaddress->setText(QString::number(n - 1));
}
