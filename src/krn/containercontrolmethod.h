#pragma once

#include "krn/controlset.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDown;

// The editor of one KRN control set, embedded twice in the KRN window. It
// shows a ControlSet and forwards every operation and handler to it; it sends
// and receives nothing.
class containerControlMethod : public QWidget
{
    Q_OBJECT
public:
    explicit containerControlMethod(QWidget *parent = nullptr);

    QString Language;

    QLineEdit *textSpoorRelais = nullptr;
    std::array<QCheckBox *, 24> checkTrack{};
    QLabel *labelSpoorRelais = nullptr;
    UpDown *updownSpoorRelais = nullptr;
    QLabel *labelDCCaddress = nullptr;
    QLabel *labelTrackTable = nullptr;
    QLineEdit *textDCCaddress = nullptr;
    QLabel *lebelKRV = nullptr;
    QLineEdit *textKRV = nullptr;
    UpDown *updownKRV = nullptr;
    std::array<QRadioButton *, 7> radioCM{}; // members 1 to 6
    QLabel *labelDCCpin = nullptr;
    QLineEdit *textQBpin = nullptr;
    UpDown *updownDCCaddress = nullptr;
    UpDown *updownQBpin = nullptr;
    QPushButton *buttonAll = nullptr;
    QPushButton *buttonNone = nullptr;

    // The control set as held; DCCaddress and QBpin are its properties.
    const ControlSet &values() const { return set_; }

    uint32_t GetTrackMap() const { return set_.GetTrackMap(); }
    uint8_t GetTrackRelays() const { return set_.GetTrackRelays(); }
    void SetTrackMap(uint32_t map);
    void SetTrackRelays(uint8_t relays);
    uint16_t GetDCCaddress() const { return set_.GetDCCaddress(); }
    void SetDCCaddress(uint8_t kind, uint16_t address);
    void SetLanguage(const QString &language);
    uint8_t GetKRV() const { return set_.GetKRV(); }
    void SetKRV(uint8_t address);
    uint8_t GetControlMethod() const { return set_.GetControlMethod(); }
    void SetControlMethod(uint8_t method);
    uint8_t GetQBpin() const { return set_.GetQBpin(); }
    void SetQBpin(uint8_t wirePin);

    void updownSpoorRelais_Down();
    void updownSpoorRelais_Up();
    // Also when the field is clicked, as textQBpin_LostFocus.
    void textDCCaddress_LostFocus();
    void updownKRV_Up();
    void updownKRV_Down();
    void radioCM_Action(int index);
    void textQBpin_LostFocus();
    void updownDCCaddress_Down();
    void updownDCCaddress_Up();
    void updownQBpin_Up();
    void updownQBpin_Down();
    void buttonAll_Action();
    void buttonNone_Action();

private:
    void showKRV();
    void showMethod();
    void showRelays();
    void showTracks();
    void showDCCaddress();
    void showQBpin();
    // The method shown may have changed: radios, then the captions again.
    void methodChanged();

    ControlSet set_;
    bool showing_ = false;
};
