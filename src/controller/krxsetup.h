#pragma once

#include "controller/krvmessage.h"
#include "controller/tracktable.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The controls of the track-position setup as the setup leaves them; the
// window shows these after every operation. Start values are the layout's.
struct KRxControls
{
    bool setup = true;        // buttonKRxSetup enabled
    bool saveTrack = false;   // buttonKRxSaveTrack
    bool deleteLast = false;  // buttonKRxDeleteLast
    bool reverse = false;     // buttonKRxReverse
    bool cancelSetup = false; // buttonKRxCancelSetup
    bool restart = true;      // buttonKRxRestart
    bool writeAll = false;    // buttonKRxWriteAll
    bool green = true;        // buttonKRxGreen
    bool red = true;          // buttonKRxRed
    bool state = true;        // buttonKRxState
    bool update = true;       // buttonKRxUpdate
    bool pairEditor = true;   // the pair editor's twelve controls shown
    QString instruction;      // labelKRxInstruction
    QString afritA = QStringLiteral("--"), afritB = QStringLiteral("--"); // labelKRxAfritA/B
    QString angleA, angleB;                                               // textKRxAfritA/B
    QString active = QStringLiteral("--");                                // labelKRxPositionActive
    QString angleText;        // textKRxAngle
    QString levelText;        // textKRxLVL

    friend bool operator==(const KRxControls &, const KRxControls &) = default;
};

// What an operation asks of the window beyond the controls above.
struct KRxStep
{
    enum class Poll {
        Keep,
        Start, // the angle poll repeating, sensor test button disabled, angle readouts shown
        Stop,  // the poll off, sensor test button enabled, readouts hidden
    };
    enum class Pages { Keep, Setup, Normal };

    bool beep = false;
    Poll poll = Poll::Keep;
    Pages pages = Pages::Keep;
    // Requests in this order. With `pausePoll` the poll is off while they go
    // out and repeating afterwards.
    std::vector<KRVMessage> send;
    bool pausePoll = false;
    bool redraw = false;
    // The level readouts take the visibility of the angle readouts.
    bool levelFollowsAngle = false;
    std::optional<QString> notice;

    // Appends what `later` asks for; its requests go after these.
    void then(const KRxStep &later);
};

// Texts of the caution dialog before the positions are erased.
struct KRxEraseDialog
{
    QString message, action, cancel;
};
KRxEraseDialog KRxEraseDialogFor(const QString &language);

// The track-position setup of one controller window: its phase, the recorded
// ends, the table, the pair in editing and the transfer chains. Texts are
// chosen by the application's language, passed in by the caller.
class KRxSetup
{
public:
    enum : int { KRxFaseIdle = 0, KRxFaseOneSide = 1, KRxFaseOtherSide = 2, KRxFaseEdit = 3 };

    qint64 KRxInstelFase = KRxFaseIdle;
    KRxRecorded AfrittenInitialisatie{};
    KRxTable AfrittenTabel{};
    // Copy of the pair in editing: both angles, both flags And-ed, changed mark.
    std::array<qint64, 4> AfrittenBackup{};
    qint64 KRxInstelAfrit = 0;
    qint64 KRxZeroPoint = 0;
    qint64 KRxMinimumAngle = 0;
    qint64 KRxMaximumAngle = 0;
    qint64 KRxAfrit = 0;
    qint64 KRxAngle = 0;
    qint64 KRxAngleSetup = 0;
    qint64 KRxAGC = 0;
    qint64 KRxAGClow = 0;
    qint64 KRxAGChigh = 0;
    qint64 KRxSavingPosition = 0;
    qint64 KRxSavingPositionsLeft = 0;
    qint64 KRxReadingPosition = 0;

    KRxControls controls;

    // ---- Phases ----
    // Enters phase 0..3; any other value changes nothing.
    KRxStep enterPhase(qint64 phase, const QString &language);
    // Phase 1 while connected, else a beep.
    KRxStep startSetup(bool connected, const QString &language);
    // "Exit Setup": the poll off and phase 0, whatever the phase.
    KRxStep cancelSetup(const QString &language);

    // ---- Recording ----
    KRxStep recordPosition(qint64 motorStatus, const QString &language);
    KRxStep deleteLast();
    KRxStep otherSide(const QString &language);

    // ---- Replies ----
    KRxStep angleReply(uint8_t length, const DataBytes &data, qint64 motorStatus); // 30
    KRxStep positionReply(uint8_t length, const DataBytes &data, const QString &language); // 31
    KRxStep savedReply(const QString &language); // 38
    KRxStep erasedReply(uint8_t length, const DataBytes &data, const QString &language); // 98

    // ---- Transfer ----
    KRxStep writeAll(const QString &language);
    KRxStep readAll(const QString &language);
    // One request for track 1..48; nothing for any other track.
    KRxStep savePosition(qint64 track) const;
    KRxStep readPosition(qint64 track) const;

    // ---- Pair editor ----
    KRxStep pairUp(const QString &language);
    KRxStep pairDown(const QString &language);
    KRxStep pairState(const QString &language);
    KRxStep greenSide();
    KRxStep redSide();
    KRxStep updatePair(const QString &language);
    // Writes the pair `KRxAfrit` into the pair editor's texts.
    void showPair(const QString &language);

    friend bool operator==(const KRxSetup &, const KRxSetup &) = default;

private:
    bool pairChosen() const { return KRxAfrit >= 1 && KRxAfrit <= KRxTrack::kSideRows; }
    void takeBackup();
    void pairButtonsFromFlags();
    KRxStep stepPair(qint64 step, const QString &language);
    KRxStep goToSide(qint64 row, qint64 target);
    KRxRange recordRange(qint64 motorStatus) const;
};
