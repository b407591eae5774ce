// Control places are the editor's own coordinates; the rows are in the order
// of creation, and handlers are bound only after every control has its
// settings.
#include "krn/containercontrolmethod.h"

#include "krn/captionfit.h"

#include "ui/committingfield.h"
#include "ui/controltable.h"
#include "ui/updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <vector>

namespace {

using ControlTable::Kind;
using ControlTable::Row;
using namespace ControlTable;

// The rows below name members of this editor through this shorthand, so each built control lands
// in the matching pointer of containerControlMethod.
#define EDITOR(m) CONTROL_MEMBER(containerControlMethod, m)

// Each of the 24 track rows needs a plain function, so the index is a template argument and
// TRACK(k) instantiates assignTrack<k>. The casts do not check, so owner must be this editor and
// control the check box built from that row.
template <int K>
void assignTrack(QObject *owner, QObject *control)
{
    static_cast<containerControlMethod *>(owner)->checkTrack[K] = static_cast<QCheckBox *>(control);
}

// The same for the radios: METHOD_RADIO(i) stores into radioCM[i] with i from 1 to 6, so
// radioCM[0] stays null.
template <int I>
void assignMethod(QObject *owner, QObject *control)
{
    static_cast<containerControlMethod *>(owner)->radioCM[I] = static_cast<QRadioButton *>(control);
}

// The boxes stand in columns of six, 80 apart: k = 13 is in column 2, so its left edge is 14 + 160
// = 174.
constexpr int trackLeft(int k)
{
    return 14 + 80 * (k / 6);
}

// Rows are 20 apart; the fourth column (k from 18 to 23) starts one higher. For example k = 7
// gives 159 + 20 = 179, and k = 19 gives 158 + 20 = 178.
constexpr int trackTop(int k)
{
    return (k / 6 == 3 ? 158 : 159) + 20 * (k % 6);
}

// The last field, where METHOD_RADIO puts its focus argument, gets k + 1, so the track boxes take
// 1 to 24 after textSpoorRelais' 0.
#define TRACK(k, caption) \
    {Kind::CheckBox, "checkTrack(" #k ")", assignTrack<k>, trackLeft(k), trackTop(k), 60, 20, caption, 0, -1, 0, 0, 0, 0, k + 1}
#define METHOD_RADIO(i, x, y, w, caption, focus) \
    {Kind::RadioButton, "radioCM(" #i ")", assignMethod<i>, x, y, w, 20, caption, 0, -1, 0, 0, 0, 0, focus}

// The captions here are the defaults. SetLanguage replaces the track table label, radios 2 to 5,
// the DCC address and relay labels and both buttons, while radios 1 and 6 and the KRV and QBRA pin
// labels keep what is written here.
const Row kControls[] = {
    {Kind::TextField, EDITOR(textSpoorRelais), 274, 291, 30, 22, "0", Right | ReadOnly, -1, 0, 0, 0, 0, 0},
    TRACK(0, "1/25"), TRACK(1, "2/26"), TRACK(2, "3/27"), TRACK(3, "4/28"), TRACK(4, "5/29"), TRACK(5, "6/30"),
    TRACK(6, "7/31"), TRACK(7, "8/32"), TRACK(8, "9/33"), TRACK(9, "10/34"), TRACK(10, "11/35"),
    TRACK(11, "12/36"), TRACK(12, "13/37"), TRACK(13, "14/38"), TRACK(14, "15/39"), TRACK(15, "16/40"),
    TRACK(16, "17/41"), TRACK(17, "18/42"), TRACK(18, "19/43"), TRACK(19, "20/44"), TRACK(20, "21/45"),
    TRACK(21, "22/46"), TRACK(22, "23/47"), TRACK(23, "24/48"),
    {Kind::Label, EDITOR(labelSpoorRelais), 124, 293, 144, 20, "Nr of Trackrelays", Right, -1, 0, 0, 0, 0, 25},
    {Kind::UpDown, EDITOR(updownSpoorRelais), 310, 291, 13, 23, nullptr, 0, -1, 0, 0, 0, 0, 26},
    {Kind::Label, EDITOR(labelDCCaddress), 112, 10, 138, 20, "DCC Address", Right, -1, 0, 0, 0, 0, 27},
    {Kind::Label, EDITOR(labelTrackTable), 14, 136, 130, 20, "Track Index Table", 0, -1, 0, 0, 0, 0, 28},
    {Kind::TextField, EDITOR(textDCCaddress), 260, 8, 45, 22, "1", Right, -1, 0, 0, 0, 0, 29},
    {Kind::Label, EDITOR(lebelKRV), 20, 8, 32, 20, "KRV", 0, -1, 0, 0, 0, 0, 30},
    {Kind::TextField, EDITOR(textKRV), 63, 8, 22, 22, "0", Centre | ReadOnly, -1, 0, 0, 0, 0, 31},
    {Kind::UpDown, EDITOR(updownKRV), 87, 8, 13, 23, nullptr, 0, -1, 0, 0, 0, 0, 32},
    METHOD_RADIO(1, 14, 71, 155, "Index Tilmora", 33),
    METHOD_RADIO(2, 14, 91, 155, "Index CW/CCW", 35),
    METHOD_RADIO(3, 14, 111, 155, "Index Position", 36),
    {Kind::Label, EDITOR(labelDCCpin), 130, 36, 120, 20, "QBRA Pin", Right, -1, 0, 0, 0, 0, 38},
    {Kind::TextField, EDITOR(textQBpin), 275, 34, 30, 22, "1", Right, -1, 0, 0, 0, 0, 39},
    {Kind::UpDown, EDITOR(updownDCCaddress), 311, 8, 13, 23, nullptr, 0, -1, 0, 0, 0, 0, 40},
    {Kind::UpDown, EDITOR(updownQBpin), 311, 36, 13, 23, nullptr, 0, -1, 0, 0, 0, 0, 41},
    METHOD_RADIO(6, 174, 71, 150, "Abs Aspect", 42),
    {Kind::PushButton, EDITOR(buttonAll), 14, 293, 65, 20, "All", 0, -1, 0, 0, 0, 0, 43},
    {Kind::PushButton, EDITOR(buttonNone), 86, 293, 68, 20, "None", 0, -1, 0, 0, 0, 0, 44},
    METHOD_RADIO(5, 174, 111, 150, "Abs Position", 45),
    METHOD_RADIO(4, 174, 91, 150, "Abs CW/CCW", 46),
};

} // namespace

containerControlMethod::containerControlMethod(QWidget *parent)
    : QWidget(parent)
{
    resize(332, 326);
    // build fills every member pointer through the rows' EDITOR and assign entries; each connect
    // below dereferences one of them, so none may come before this call.
    ControlTable::build(this, this, kControls);

    connect(updownSpoorRelais, &UpDown::down, this, &containerControlMethod::updownSpoorRelais_Down);
    connect(updownSpoorRelais, &UpDown::up, this, &containerControlMethod::updownSpoorRelais_Up);
    connect(updownKRV, &UpDown::up, this, &containerControlMethod::updownKRV_Up);
    connect(updownKRV, &UpDown::down, this, &containerControlMethod::updownKRV_Down);
    connect(updownDCCaddress, &UpDown::down, this, &containerControlMethod::updownDCCaddress_Down);
    connect(updownDCCaddress, &UpDown::up, this, &containerControlMethod::updownDCCaddress_Up);
    connect(updownQBpin, &UpDown::up, this, &containerControlMethod::updownQBpin_Up);
    connect(updownQBpin, &UpDown::down, this, &containerControlMethod::updownQBpin_Down);
    connect(buttonAll, &QPushButton::clicked, this, &containerControlMethod::buttonAll_Action);
    connect(buttonNone, &QPushButton::clicked, this, &containerControlMethod::buttonNone_Action);
    // toggled fires for both the radio gaining the mark and the one losing it; the flag is dropped
    // and radioCM_Action sorts them out.
    for (int i = 1; i <= 6; ++i)
        connect(radioCM[i], &QRadioButton::toggled, this, [this, i] { radioCM_Action(i); });
    // The track boxes have no handler of their own; the set follows them.
    for (int k = 0; k < 24; ++k)
        connect(checkTrack[k], &QCheckBox::toggled, this, [this, k](bool checked) {
            // While showTracks copies the set into the boxes, each setChecked emits toggled;
            // showing_ keeps those from writing bits back into the set.
            if (!showing_)
                set_.setTrack(k, checked);
        });
    const auto commitOn = CommittingField::FocusOut | CommittingField::Click;
    // A click in the field commits as well as leaving it, and both reach the same handler.
    connect(CommittingField::watch(textDCCaddress, commitOn), &CommittingField::commit, this,
            &containerControlMethod::textDCCaddress_LostFocus);
    connect(CommittingField::watch(textQBpin, commitOn), &CommittingField::commit, this,
            &containerControlMethod::textQBpin_LostFocus);
    // Runs once the captions are in place so that each control gets its fitting font; SetLanguage
    // runs it again after the captions change.
    fitCaptions(this);
}

void containerControlMethod::SetTrackMap(uint32_t map)
{
    // The set applies method 1's track limit, so the boxes may show fewer tracks than map: with
    // method 1 and map 0xFFFFFF only tracks 1 to 15 stay checked.
    set_.SetTrackMap(map);
    showTracks();
}

void containerControlMethod::SetTrackRelays(uint8_t relays)
{
    set_.SetTrackRelays(relays);
    showRelays();
}

void containerControlMethod::SetDCCaddress(uint8_t kind, uint16_t address)
{
    set_.SetDCCaddress(kind, address);
    // Only these two kinds can change the method in the set, so only then are the radios and the
    // DCC label prefix refreshed.
    if (kind == ControlSet::kKindExtended || kind == ControlSet::kKindShort)
        methodChanged();
    showDCCaddress();
}

void containerControlMethod::SetLanguage(const QString &language)
{
    Language = language;
    // extendedLabel is true under method 6, which gives the DCC address label its "Extended DCC "
    // prefix instead of "DCC ".
    const ControlSetCaptions c = controlSetCaptions(language, set_.extendedLabel());
    labelTrackTable->setText(c.labelTrackTable);
    radioCM[2]->setText(c.radioCM2);
    radioCM[3]->setText(c.radioCM3);
    radioCM[4]->setText(c.radioCM4);
    radioCM[5]->setText(c.radioCM5);
    labelDCCaddress->setText(c.labelDCCaddress);
    labelSpoorRelais->setText(c.labelSpoorRelais);
    buttonAll->setText(c.buttonAll);
    buttonNone->setText(c.buttonNone);
    // The new texts may be wider or narrower, so the fonts are fitted again starting from the
    // inherited one.
    fitCaptions(this);
}

void containerControlMethod::SetKRV(uint8_t address)
{
    set_.SetKRV(address);
    showKRV();
    // A KRV of 0 clears the method in the set, so the radios must follow.
    methodChanged();
}

void containerControlMethod::SetControlMethod(uint8_t method)
{
    // Values outside 1 to 6 become 0, and with KRV 0 the method is 0 anyway; methodChanged then
    // shows no radio checked.
    set_.SetControlMethod(method);
    methodChanged();
}

void containerControlMethod::SetQBpin(uint8_t wirePin)
{
    set_.SetQBpin(wirePin);
    showQBpin();
}

void containerControlMethod::updownSpoorRelais_Down()
{
    // Steps of 8; the set leaves values below 8 unchanged.
    set_.relaysDown();
    showRelays();
}

void containerControlMethod::updownSpoorRelais_Up()
{
    set_.relaysUp();
    showRelays();
}

void containerControlMethod::textDCCaddress_LostFocus()
{
    // The typed text becomes a number within the set's limits, and showing it puts the stored
    // value back into the field.
    set_.commitDCCaddress(textDCCaddress->text());
    showDCCaddress();
}

void containerControlMethod::updownKRV_Up()
{
    // Going up cannot reach 0, so unlike updownKRV_Down there is no method to refresh.
    set_.KRVup();
    showKRV();
}

void containerControlMethod::updownKRV_Down()
{
    set_.KRVdown();
    showKRV();
    methodChanged();
}

void containerControlMethod::radioCM_Action(int index)
{
    // Runs for the radio losing its mark too; the one gaining it decides.
    if (showing_ || index < 1 || index > 6 || !radioCM[index]->isChecked())
        return;
    // Example: with KRV 0 a click on radio 3 stores 0 through the zero-address rule, and
    // methodChanged clears the mark again.
    set_.methodSelected(uint8_t(index));
    methodChanged();
}

void containerControlMethod::textQBpin_LostFocus()
{
    set_.commitQBpin(textQBpin->text());
    showQBpin();
}

void containerControlMethod::updownDCCaddress_Down()
{
    // The step starts from the text as typed, so a number not yet committed still counts.
    set_.stepDCCaddress(textDCCaddress->text(), false);
    showDCCaddress();
}

void containerControlMethod::updownDCCaddress_Up()
{
    set_.stepDCCaddress(textDCCaddress->text(), true);
    showDCCaddress();
}

void containerControlMethod::updownQBpin_Up()
{
    set_.stepQBpin(textQBpin->text(), true);
    showQBpin();
}

void containerControlMethod::updownQBpin_Down()
{
    set_.stepQBpin(textQBpin->text(), false);
    showQBpin();
}

void containerControlMethod::buttonAll_Action()
{
    // All 24 bits are set even under method 1; only SetTrackMap applies the 15-track limit.
    set_.allTracks();
    showTracks();
}

void containerControlMethod::buttonNone_Action()
{
    set_.noTracks();
    showTracks();
}

void containerControlMethod::showKRV()
{
    textKRV->setText(QString::number(set_.GetKRV()));
}

void containerControlMethod::showMethod()
{
    // Without showing_, each setChecked would reach radioCM_Action and through methodChanged call
    // showMethod again from inside this loop.
    showing_ = true;
    for (int i = 1; i <= 6; ++i) {
        // Without auto-exclusion the group may end with none selected.
        radioCM[i]->setAutoExclusive(false);
        radioCM[i]->setChecked(i == set_.GetControlMethod());
        radioCM[i]->setAutoExclusive(true);
    }
    showing_ = false;
}

void containerControlMethod::showRelays()
{
    textSpoorRelais->setText(QString::number(set_.GetTrackRelays()));
}

void containerControlMethod::showTracks()
{
    showing_ = true;
    for (int k = 0; k < 24; ++k)
        checkTrack[k]->setChecked(set_.track(k));
    showing_ = false;
}

void containerControlMethod::showDCCaddress()
{
    textDCCaddress->setText(QString::number(set_.GetDCCaddress()));
}

void containerControlMethod::showQBpin()
{
    // The field shows the pin as held, counted from 1, not GetQBpin's value counted from 0.
    textQBpin->setText(QString::number(set_.QBpin));
}

void containerControlMethod::methodChanged()
{
    showMethod();
    // Rebuilding the captions with the stored language lets the DCC address label's prefix follow
    // method 6 and refits the fonts.
    SetLanguage(Language);
}
