// Control places are window coordinates, also for the controls inside the
// group boxes and the editors on the tab pages; the rows are in the order of
// creation, and handlers are bound only after every control has its settings.
#include "krn/windowkrn.h"

#include "krn/captionfit.h"
#include "krn/containercontrolmethod.h"
#include "krn/krncodec.h"
#include "link/deviceport.h"
#include "link/replywatchdog.h"
#include "ui/appservices.h"
#include "ui/appsettings.h"
#include "ui/canvas.h"
#include "ui/committingfield.h"
#include "ui/controltable.h"
#include "ui/pictures.h"
#include "ui/showinfront.h"
#include "ui/texts.h"
#include "ui/updown.h"
#include "ui/windowflags.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace KrnCodec;

namespace {

using ControlTable::Kind;
using ControlTable::Row;
using namespace ControlTable;

// Texts table from which SetLanguage takes the captions by control name.
const QString kTable = QStringLiteral("krn");

#define KRN(m) CONTROL_MEMBER(windowKRN, m)

template <auto Member, int I>
void assignMember(QObject *owner, QObject *control)
{
    auto &array = static_cast<windowKRN *>(owner)->*Member;
    array[I] = static_cast<std::remove_reference_t<decltype(array[I])>>(control);
}

// Gives a row both its name, e.g. MEMBER_OF(contCM, 0) yields "contCM(0)", and the setter for that
// slot.
#define MEMBER_OF(m, i) #m "(" #i ")", assignMember<&windowKRN::m, i>

// The Checked rows make KRN and 19k2 the starting choices, matching the defaults of
// KrnRequestValues; radioRS485baud has no slot-0 row, so slot 0 stays null and slots 1 and 2 line
// up with baud codes 1 and 2.
const Row kControls[] = {
    {Kind::TextField, KRN(textQBRAxaddress), 213, 166, 25, 22, "1", Centre, -1, 0, 0, 0, 0, 6},
    {Kind::TextField, KRN(textSystemVersion), 174, 46, 144, 22, "", 0, -1, 0, 0, 0, 0, 35},
    {Kind::Label, KRN(labelSystemVersion), 67, 47, 95, 20, "KRN Version", Right, -1, 0, 0, 0, 0, 36},
    {Kind::Label, KRN(labelQBRAAddress), 20, 167, 100, 20, "QBRA Address =", Right, -1, 0, 0, 0, 0, 38},
    {Kind::PushButton, KRN(buttonRead), 20, 12, 143, 22, "Read Values", 0, -1, 0, 0, 0, 0, 40},
    {Kind::PushButton, KRN(buttonWrite), 175, 12, 143, 22, "Write Values", Disabled, -1, 0, 0, 0, 0, 41},
    {Kind::PushButton, KRN(buttonFactoryReset), 20, 373, 143, 22, "Factory Reset", 0, -1, 0, 0, 0, 0, 42},
    {Kind::GroupBox, KRN(groupUSBprotocol), 20, 76, 298, 39, "", 0, -1, 0, 0, 0, 0, 49},
    {Kind::RadioButton, MEMBER_OF(radioUSBprotocol, 1), 240, 89, 60, 20, "QBRA", 0, 0, 0, 0, 0, 0, 0},
    {Kind::RadioButton, MEMBER_OF(radioUSBprotocol, 0), 160, 89, 60, 20, "KRN", Checked, 0, 0, 0, 0, 0, 1},
    {Kind::Label, KRN(labelUSBprotocol), 30, 89, 105, 20, "USB Protocol", Right, 0, 0, 0, 0, 0, 2},
    {Kind::GroupBox, KRN(groupRS485baud), 20, 112, 298, 40, "", 0, -1, 0, 0, 0, 0, 51},
    {Kind::RadioButton, MEMBER_OF(radioRS485baud, 2), 240, 126, 60, 20, "38k4", 0, 0, 0, 0, 0, 0, 0},
    {Kind::RadioButton, MEMBER_OF(radioRS485baud, 1), 160, 126, 60, 20, "19k2", Checked, 0, 0, 0, 0, 0, 1},
    {Kind::Label, KRN(labelRS485Baud), 30, 126, 105, 20, "RS485 Bitrate", Right, 0, 0, 0, 0, 0, 2},
    {Kind::TextField, KRN(textQBRAaddress), 132, 167, 25, 22, "1", Centre, -1, 0, 0, 0, 0, 52},
    {Kind::UpDown, KRN(updownQBRAaddress), 158, 166, 13, 23, nullptr, 0, -1, 0, 0, 0, 0, 53},
    {Kind::Label, KRN(labelQBRAXaddress), 180, 167, 26, 20, "X =", Right, -1, 0, 0, 0, 0, 54},
    {Kind::CheckBox, KRN(checkQBRAEnfX), 262, 167, 56, 20, "Enf-X", 0, -1, 0, 0, 0, 0, 55},
    {Kind::UpDown, KRN(updownQBRAxaddress), 239, 166, 13, 23, nullptr, 0, -1, 0, 0, 0, 0, 56},
    {Kind::Canvas, KRN(canvasHOLK), 473, 10, 200, 25, nullptr, 0, -1, 0, 0, 0, 0, 58},
    {Kind::TabPanel, KRN(tabControlSet), 330, 40, 348, 366, "pageControlSet1=ControlSet 1|pageControlSet2=ControlSet 2", 0,
     -1, 0, 0, 0, 0, 59},
    {Kind::Custom, MEMBER_OF(contCM, 0), 340, 79, 332, 321, nullptr, 0, 0, 0, 0, 0, 0, 0},
    {Kind::Custom, MEMBER_OF(contCM, 1), 340, 79, 332, 321, nullptr, 0, 1, 0, 0, 0, 0, 0},
    {Kind::PushButton, KRN(buttonProbeDCC), 174, 374, 144, 20, "Probe DCC", 0, -1, 0, 0, 0, 0, 60},
    {Kind::CheckBox, KRN(checkSSU), 20, 200, 298, 20, "Suppress KRV Status Updates over QBRA", Hidden, -1, 0, 0, 0, 0, 61},
    {Kind::CheckBox, MEMBER_OF(checkRCN213, 0), 20, 221, 194, 20, "DCC RCN-213 Linear", Hidden, -1, 0, 0, 0, 0, 62},
    {Kind::CheckBox, MEMBER_OF(checkRCN213, 1), 20, 241, 194, 20, "DCC RCN-213 Non-Linear", Hidden, -1, 0, 0, 0, 0, 63},
};

// The captions that follow the language, in the order they are set.
struct Caption
{
    const char *key;
    QAbstractButton *windowKRN::*button;
    QLabel *windowKRN::*label;
};

} // namespace

// Builds every control from kControls before connecting any handler, so the table's Checked flags
// fire no check-box action.
windowKRN::windowKRN(DevicePort *port, QWidget *parent)
    : QWidget(parent, kFixedWindowFlags)
    , port_(port)
{
    // A closed window goes with its watchdog.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Orvanel: KRN"));
    // Wide enough for the tab panel, which ends at 330 + 348 = 678 across and 40 + 366 = 406 down.
    setFixedSize(688, 415);

    ControlTable::Options options;
    // The only Custom rows are contCM(0) and contCM(1), so the factory makes a control-set editor
    // for each.
    options.make = [](const Row &, QWidget *parent) -> QWidget * { return new containerControlMethod(parent); };
    ControlTable::build(this, this, kControls, options);
    canvasHOLK->setBackdrop(HOLKwide200());
    fitCaptions(this);

    // Parented to the window, so it is deleted with it; its expiry leads to the no-response box.
    timerKRNresponse = new ReplyWatchdog(this);
    timerKRNresponse->setObjectName(QStringLiteral("timerKRNresponse"));
    connect(timerKRNresponse, &ReplyWatchdog::expired, this, &windowKRN::timerKRNresponse_Action);

    connect(buttonRead, &QPushButton::clicked, this, &windowKRN::buttonRead_Action);
    connect(buttonWrite, &QPushButton::clicked, this, &windowKRN::buttonWrite_Action);
    connect(buttonProbeDCC, &QPushButton::clicked, this, &windowKRN::buttonProbeDCC_Action);
    connect(buttonFactoryReset, &QPushButton::clicked, this, &windowKRN::buttonFactoryReset_Action);
    connect(updownQBRAaddress, &UpDown::down, this, &windowKRN::updownQBRAaddress_Down);
    connect(updownQBRAaddress, &UpDown::up, this, &windowKRN::updownQBRAaddress_Up);
    connect(updownQBRAxaddress, &UpDown::down, this, &windowKRN::updownQBRAxaddress_Down);
    connect(updownQBRAxaddress, &UpDown::up, this, &windowKRN::updownQBRAxaddress_Up);
    // Check-box actions run on every change of the value, also one made in code.
    connect(checkQBRAEnfX, &QCheckBox::toggled, this, &windowKRN::checkQBRAEnfX_Action);
    // Each box passes its own index, so checking one unchecks the other through
    // checkRCN213_Action.
    for (int i = 0; i < 2; ++i)
        connect(checkRCN213[i], &QCheckBox::toggled, this, [this, i] { checkRCN213_Action(i); });
    const auto commitOn = CommittingField::FocusOut | CommittingField::Click;
    connect(CommittingField::watch(textQBRAaddress, commitOn), &CommittingField::commit, this,
            &windowKRN::textQBRAaddress_LostFocus);
    connect(CommittingField::watch(textQBRAxaddress, commitOn), &CommittingField::commit, this,
            &windowKRN::textQBRAxaddress_LostFocus);
}

windowKRN::~windowKRN()
{
    CommittingField::release(this);
}

void windowKRN::Show()
{
    showInFront(this);
}

void windowKRN::SetLanguage(const QString &language)
{
    // Language is stored even for an unknown code, and the editors always get it; only the listed
    // captions change, so the radio, bit-rate, X, Enf-X and RCN-213 captions keep their built
    // text.
    Language = language;
    if (isKnownLanguage(language)) {
        auto text = [&](const char *key) { return Texts::get(kTable, QLatin1String(key), language); };
        buttonFactoryReset->setText(text("buttonFactoryReset"));
        buttonProbeDCC->setText(text("buttonProbeDCC"));
        buttonWrite->setText(text("buttonWrite"));
        buttonRead->setText(text("buttonRead"));
        labelQBRAAddress->setText(text("labelQBRAAddress"));
        labelSystemVersion->setText(text("labelSystemVersion"));
        labelUSBprotocol->setText(text("labelUSBprotocol"));
        checkSSU->setText(text("checkSSU"));
        fitCaptions(this);
    }
    for (containerControlMethod *editor : contCM)
        editor->SetLanguage(language);
}

void windowKRN::ProcessInMessage(uint8_t command, uint8_t length, const DataBytes &data)
{
    // Any reply, whatever its code, stops the watchdog that SendKRNMessage armed.
    timerKRNresponse->stop();
    // checkRCN213[0] stands for both RCN boxes, since apply shows and hides them together.
    const KrnChainView view{!checkSSU->isHidden(), !checkRCN213[0]->isHidden()};
    // windowKRN is itself the KrnProperties that krnReply reads.
    apply(krnReply(*this, view, command, length, data));
}

void windowKRN::apply(const KrnReplyEffect &e)
{
    if (e.version) {
        textSystemVersion->setText(e.version->text);
        checkSSU->setVisible(e.version->suppressShown);
        // A hidden option box is also unchecked, so requestValues never sends an option the user
        // cannot see.
        if (!e.version->suppressShown)
            checkSSU->setChecked(false);
        for (QCheckBox *box : checkRCN213) {
            box->setVisible(e.version->rcnShown);
            if (!e.version->rcnShown)
                box->setChecked(false);
        }
    }
    if (e.usbProtocol)
        radioUSBprotocol[*e.usbProtocol]->setChecked(true);
    if (e.baudCode) {
        // Code 0 names neither radio: both are cleared.
        for (int i = 1; i <= 2; ++i) {
            // Auto-exclusivity is lifted around each setChecked because Qt will not uncheck the
            // checked radio of an exclusive set; code 2 clears slot 1 and checks slot 2, code 0
            // clears both.
            radioRS485baud[i]->setAutoExclusive(false);
            radioRS485baud[i]->setChecked(i == *e.baudCode);
            radioRS485baud[i]->setAutoExclusive(true);
        }
    }
    if (e.bus) {
        // Only the texts change here; QBRAaddress and QBRAextended take the reply through
        // storeKrnEcho.
        textQBRAaddress->setText(QString::number(e.bus->address));
        textQBRAxaddress->setText(QString::number(e.bus->extended));
        checkQBRAEnfX->setChecked(e.bus->enforce == 1);
        // After the check box, whose action would replace the flag the unit
        // sent; before the notice, whose box lets further replies in.
        storeKrnEcho(*this, e);
        if (e.addressChanged)
            CheckAddressChange();
    }
    if (e.probe)
        contCM[tabControlSet->currentIndex() == 1 ? 1 : 0]->SetDCCaddress(e.probe->kind, e.probe->DCCaddress);
    if (e.setAddress) {
        // The reply's set number indexes contCM directly, so it must be 0 or 1.
        containerControlMethod *editor = contCM[e.setAddress->set];
        editor->SetDCCaddress(ControlSet::kKindNone, e.setAddress->DCCaddress);
        editor->SetQBpin(e.setAddress->QBpin);
    }
    if (e.setMethod) {
        // The map goes in under the method just received.
        containerControlMethod *editor = contCM[e.setMethod->set];
        editor->SetKRV(e.setMethod->KRV);
        editor->SetControlMethod(e.setMethod->controlMethod);
        editor->SetTrackRelays(e.setMethod->trackRelays);
        editor->SetTrackMap(e.setMethod->trackMap);
    }
    if (e.suppress)
        checkSSU->setChecked(*e.suppress);
    if (e.rcn213) {
        // Each branch unchecks before it checks, so checkRCN213_Action never sees both checked;
        // any value but 4 or 5, such as 0, clears both.
        if (*e.rcn213 == kRcn213Linear) {
            checkRCN213[1]->setChecked(false);
            checkRCN213[0]->setChecked(true);
        } else if (*e.rcn213 == kRcn213NonLinear) {
            checkRCN213[0]->setChecked(false);
            checkRCN213[1]->setChecked(true);
        } else {
            checkRCN213[0]->setChecked(false);
            checkRCN213[1]->setChecked(false);
        }
    }
    if (e.factoryReset) {
        // Notices follow the application's language setting, while the no-connection and
        // no-response boxes follow the window's Language.
        if (const auto text = krnFactoryResetDoneText(appSettings().Language))
            AppServices::instance().messageBox(this, *text);
    }
    // After the notices: a reply handled while one is open still finds the
    // copies of the address before and goes on writing.
    applyKrnReply(*this, e);
    // Write Values starts disabled and is enabled only by a reply's effect.
    if (e.enableWrite)
        buttonWrite->setEnabled(true);
    // Sent last, so the next request is built from the properties and controls this reply has just
    // set.
    if (e.next)
        send(*e.next);
}

void windowKRN::CheckAddressChange()
{
    if (const auto text = krnAddressChangedText(appSettings().Language))
        AppServices::instance().messageBox(this, *text);
}

KrnRequestValues windowKRN::requestValues(qint64 command, qint64 argument) const
{
    KrnRequestValues v;
    // The bus address comes from the stored properties, not the field texts, so text typed and not
    // yet committed is not sent.
    v.bus = bus();
    v.usbKRN = radioUSBprotocol[0]->isChecked();
    v.baud19k2 = radioRS485baud[1]->isChecked();
    v.baud38k4 = radioRS485baud[2]->isChecked();
    v.suppress = checkSSU->isChecked();
    v.rcnLinear = checkRCN213[0]->isChecked();
    v.rcnNonLinear = checkRCN213[1]->isChecked();
    // Any argument but 0 or 1 would index past contCM; it leaves set empty, and SendKRN then sends
    // nothing when buildKRNRequest gives no message.
    if (krnRequestReadsSet(command) && (argument == 0 || argument == 1)) {
        const containerControlMethod *editor = contCM[argument];
        v.set = KrnSetValues{editor->GetDCCaddress(),    editor->GetQBpin(),        editor->GetKRV(),
                             editor->GetControlMethod(), editor->GetTrackRelays(), editor->GetTrackMap()};
    }
    return v;
}

void windowKRN::SendKRN(qint64 command, qint64 length, qint64 argument)
{
    // With no message there is no box and no watchdog; the request is dropped.
    if (const auto message = buildKRNRequest(command, length, argument, requestValues(command, argument)))
        SendKRNMessage(*message);
}

void windowKRN::SendKRNMessage(KRNmessage message)
{
    // Without a port or a connected link the watchdog is not armed, so no no-response box follows.
    if (!port_ || !port_->mainLinkConnected()) {
        AppServices::instance().messageBox(this, krnNoConnectionText(Language));
        return;
    }
    // Armed before the hand-over, so a reply delivered before it returns stops it.
    timerKRNresponse->arm();
    port_->SendKRVmessage(0, message.Command, message.Length, message.Data);
}

void windowKRN::buttonRead_Action()
{
    // Writing is set before the first request goes out, so it already holds when that request's
    // reply reaches krnReply and applyKrnReply.
    Writing = false;
    send(krnReadStart());
}

void windowKRN::buttonWrite_Action()
{
    Writing = true;
    send(krnWriteStart());
}

void windowKRN::buttonProbeDCC_Action()
{
    send(krnProbeStart());
}

void windowKRN::buttonFactoryReset_Action()
{
    const KrnFactoryResetQuestion q = krnFactoryResetQuestion(appSettings().Language);
    // The reset chain starts only when the action button of the caution dialog is chosen.
    if (AppServices::instance().actionDialog(this, AppServices::DialogIcon::Caution, q.message, QString(), q.action,
                                             q.cancel))
        send(krnFactoryResetStart());
}

void windowKRN::textQBRAaddress_LostFocus()
{
    // fieldValue brings the number into 1..16 before the cast: "70000" stores 16, "0" stores 1,
    // and the field is rewritten to show the stored value.
    QBRAaddress = uint8_t(fieldValue(textQBRAaddress->text(), 1, kMaxBusAddress));
    showQBRAaddress();
}

void windowKRN::textQBRAxaddress_LostFocus()
{
    QBRAextended = uint8_t(fieldValue(textQBRAxaddress->text(), 1, kMaxExtendedAddress));
    showQBRAextended();
}

void windowKRN::updownQBRAaddress_Down()
{
    // Steps stop at the ends: down from 1 stays 1, up from 16 stays 16.
    QBRAaddress = uint8_t(stepValue(QBRAaddress, false, 1, kMaxBusAddress));
    showQBRAaddress();
}

void windowKRN::updownQBRAaddress_Up()
{
    QBRAaddress = uint8_t(stepValue(QBRAaddress, true, 1, kMaxBusAddress));
    showQBRAaddress();
}

void windowKRN::updownQBRAxaddress_Down()
{
    // Same steps over 1..96 for the extended address.
    QBRAextended = uint8_t(stepValue(QBRAextended, false, 1, kMaxExtendedAddress));
    showQBRAextended();
}

void windowKRN::updownQBRAxaddress_Up()
{
    QBRAextended = uint8_t(stepValue(QBRAextended, true, 1, kMaxExtendedAddress));
    showQBRAextended();
}

void windowKRN::checkQBRAEnfX_Action()
{
    // Runs for clicks and for apply's setChecked alike, whenever the state changes.
    QBRAenforce = checkQBRAEnfX->isChecked() ? 1 : 0;
}

void windowKRN::checkRCN213_Action(int index)
{
    // Unchecking does nothing more, so both may end unchecked, which rcn213Value sends as off.
    if (checkRCN213[index]->isChecked())
        checkRCN213[1 - index]->setChecked(false);
}

void windowKRN::timerKRNresponse_Action()
{
    // The answer may be here already, unread behind a box: wait on.
    if (port_ && port_->replyWaiting(0)) {
        // Re-arming checks again at the next expiry.
        timerKRNresponse->arm();
        return;
    }
    // The box text is chosen by the window's Language.
    AppServices::instance().messageBox(this, krnNoResponseText(Language));
}

void windowKRN::Event_Close()
{
    emit closed();
}

void windowKRN::closeEvent(QCloseEvent *event)
{
    // closed is emitted before the close is accepted; WA_DeleteOnClose then deletes the window.
    Event_Close();
    event->accept();
}

void windowKRN::showQBRAaddress()
{
    textQBRAaddress->setText(QString::number(QBRAaddress));
}

void windowKRN::showQBRAextended()
{
    textQBRAxaddress->setText(QString::number(QBRAextended));
}
