/*
 * Runs the track-position setup of one controller window as a state machine over phases 0 to 3:
 * record the first side's ends, compute the table and visit the other side, then edit pairs. Each
 * public method changes the shared members and the `controls`, and returns a `KRxStep` naming the
 * beep, poll, page change and requests the window must carry out. Replies from the controller
 * drive the chains: angle replies update the Record Position button, position replies step a read
 * of all 48 tracks, and saved replies step a write. `KRxInstelAfrit` is the table row in hand, and
 * `KRxAfrit` is the pair in editing, valid only as 1..24.
 */
#include "controller/krxsetup.h"

#include "controller/krvrequests.h"
#include "ui/appsettings.h"
#include "ui/texts.h"

using namespace KRxTrack;

namespace {

QString setupText(const char *key, const QString &language)
{
    return Texts::get(QStringLiteral("krv"), QLatin1String(key), language);
}

// Zero-pads the track to two digits and appends " =", so track 7 gives "07 =" and its partner 31
// gives "31 =".
QString pairLabel(qint64 track)
{
    return QStringLiteral("%1 =").arg(track, 2, 10, QLatin1Char('0'));
}

} // namespace

// Flags are Or-ed, while poll, pages and notice take the later value unless it is Keep or empty.
// In cancelSetup the Stop survives because enterPhase(KRxFaseIdle) leaves the poll at Keep.
void KRxStep::then(const KRxStep &later)
{
    beep = beep || later.beep;
    if (later.poll != Poll::Keep)
        poll = later.poll;
    if (later.pages != Pages::Keep)
        pages = later.pages;
    send.insert(send.end(), later.send.begin(), later.send.end());
    pausePoll = pausePoll || later.pausePoll;
    redraw = redraw || later.redraw;
    levelFollowsAngle = levelFollowsAngle || later.levelFollowsAngle;
    if (later.notice)
        notice = later.notice;
}

KRxEraseDialog KRxEraseDialogFor(const QString &language)
{
    return {setupText("KRxErase.message", language), setupText("KRxErase.action", language),
            setupText("KRxErase.cancel", language)};
}

// ---- Phases ----

KRxStep KRxSetup::enterPhase(qint64 phase, const QString &language)
{
    KRxStep step;
    // An unknown phase returns an empty step and leaves the current phase untouched.
    if (phase < KRxFaseIdle || phase > KRxFaseEdit)
        return step;
    KRxInstelFase = phase;
    // Clearing on every entry removes the reading or writing instruction when a transfer chain
    // ends in the edit phase.
    controls.instruction.clear();
    switch (phase) {
    case KRxFaseIdle:
        controls.setup = true;
        step.pages = KRxStep::Pages::Normal;
        break;
    case KRxFaseOneSide:
        step.poll = KRxStep::Poll::Start;
        step.pages = KRxStep::Pages::Setup;
        for (int i = 0; i < kSideRows; ++i)
            AfrittenInitialisatie[i] = -1;
        for (int r = 0; r < kRows; ++r)
            AfrittenTabel[r][colAngle] = AfrittenTabel[r][colFlag] = 0;
        KRxInstelAfrit = 0;
        // -1 means no end recorded yet; recordPosition then takes the next angle as the zero
        // point, and recordRange enables the button unconditionally.
        KRxZeroPoint = -1;
        controls.setup = false;
        controls.cancelSetup = true;
        controls.saveTrack = true;
        controls.restart = false;
        controls.writeAll = false;
        // 0 lies outside pairChosen's 1..24, so the pair editor starts with no pair.
        KRxAfrit = 0;
        // A pair left changed before the restart must not be put back later.
        AfrittenBackup[3] = 0;
        controls.pairEditor = false;
        step.redraw = true;
        break;
    case KRxFaseOtherSide:
        // otherSide sets the end in hand and sends the drive request itself after entering this
        // phase.
        break;
    case KRxFaseEdit:
        KRxZeroPoint = AfrittenTabel[0][colAngle];
        // -1 is no end in hand: recordRange leaves the button's state alone and recordPosition
        // beeps.
        KRxInstelAfrit = -1;
        controls.pairEditor = true;
        controls.saveTrack = false;
        controls.restart = true;
        controls.update = false;
        // The backup lets stepPair put the pair back if it is changed and left without Update.
        if (pairChosen()) {
            takeBackup();
            pairButtonsFromFlags();
            controls.state = true;
        } else {
            controls.green = controls.red = controls.state = false;
        }
        showPair(language);
        step.redraw = true;
        break;
    }
    return step;
}

KRxStep KRxSetup::startSetup(bool connected, const QString &language)
{
    if (!connected) {
        KRxStep step;
        step.beep = true;
        return step;
    }
    return enterPhase(KRxFaseOneSide, language);
}

KRxStep KRxSetup::cancelSetup(const QString &language)
{
    KRxStep step;
    step.poll = KRxStep::Poll::Stop;
    // The Stop is set first so that entering phase 0 cannot override it.
    step.then(enterPhase(KRxFaseIdle, language));
    step.redraw = true;
    return step;
}

// ---- Recording ----

KRxRange KRxSetup::recordRange(qint64 motorStatus) const
{
    KRxRangeInput in;
    in.phase = KRxInstelFase;
    in.instelAfrit = KRxInstelAfrit;
    in.zeroPoint = KRxZeroPoint;
    in.minimumAngle = KRxMinimumAngle;
    in.maximumAngle = KRxMaximumAngle;
    in.angle = KRxAngle;
    in.angleSetup = KRxAngleSetup;
    in.motorStatus = motorStatus;
    return KRxRecordRange(in, AfrittenTabel);
}

KRxStep KRxSetup::recordPosition(qint64 motorStatus, const QString &language)
{
    KRxStep step;
    if (KRxInstelFase < KRxFaseOneSide || KRxInstelFase > KRxFaseEdit)
        return step;
    // The button's state is that of the last reply; a second press before the
    // next one must not record the same angle again.
    const bool firstSideFull =
        KRxInstelFase == KRxFaseOneSide && (KRxInstelAfrit < 0 || KRxInstelAfrit >= kSideRows);
    // An undecided range counts as disabled here.
    if (!recordRange(motorStatus).enabled.value_or(false) || firstSideFull) {
        step.beep = true;
        return step;
    }
    step.redraw = true;
    switch (KRxInstelFase) {
    case KRxFaseOneSide:
        if (KRxZeroPoint == -1) {
            KRxZeroPoint = KRxAngle;
            // The angle in hand may still be unwrapped against a zero point
            // that Delete Last or a restart has since forgotten; against the
            // new one it is the angle itself.
            KRxAngleSetup = KRxAngle;
            // Later first-side ends must stay below this bound, 50 units short of half a turn past
            // the zero point.
            KRxMaximumAngle = KRxAngle + 8142;
        }
        // The next end must lie more than 91 units past this one. For example, with zero point
        // 1000 and this end at 1000, the next one needs an unwrapped angle between 1091 and 9142.
        KRxMinimumAngle = KRxAngleSetup + 91;
        AfrittenInitialisatie[KRxInstelAfrit] = KRxAngleSetup;
        ++KRxInstelAfrit;
        controls.cancelSetup = controls.deleteLast = controls.reverse = controls.restart = true;
        // After the 24th end nothing more fits in the list, so recording stops.
        if (KRxInstelAfrit > kSideRows - 1)
            controls.saveTrack = false;
        break;
    case KRxFaseOtherSide:
        // Phase 2 starts at row 24, records the actual angle there, then skips absent rows (flag
        // 0) and drives to the next present one. Past row 47 only the write remains.
        AfrittenTabel[KRxInstelAfrit][colAngle] = KRxAngle;
        ++KRxInstelAfrit;
        while (KRxInstelAfrit < kRows && AfrittenTabel[KRxInstelAfrit][colFlag] == 0)
            ++KRxInstelAfrit;
        if (KRxInstelAfrit < kRows) {
            step.send.push_back(buildKRVGoToAngle(AfrittenTabel[KRxInstelAfrit][colAngle], 1));
        } else {
            controls.writeAll = true;
            controls.saveTrack = false;
        }
        break;
    case KRxFaseEdit:
        // The row here is the one chosen by greenSide or redSide. The change mark makes stepPair
        // restore the backup unless updatePair has saved the new value first.
        AfrittenTabel[KRxInstelAfrit][colAngle] = KRxAngle;
        AfrittenBackup[3] = 1;
        KRxInstelAfrit = -1;
        controls.saveTrack = false;
        controls.update = true;
        showPair(language);
        break;
    }
    return step;
}

KRxStep KRxSetup::deleteLast()
{
    KRxStep step;
    // Only the first side's list has a last entry; in the other phases the end
    // in hand is a table row.
    if (KRxInstelFase != KRxFaseOneSide || KRxInstelAfrit < 1 || KRxInstelAfrit > kSideRows) {
        step.beep = true;
        return step;
    }
    --KRxInstelAfrit;
    AfrittenInitialisatie[KRxInstelAfrit] = -1;
    // Deleting the only end also forgets the zero point, so the next recording starts afresh.
    if (KRxInstelAfrit == 0) {
        KRxZeroPoint = -1;
        controls.deleteLast = controls.reverse = false;
    } else {
        // The lower bound for the next end becomes 46 units past the end that is now last.
        KRxMinimumAngle = AfrittenInitialisatie[KRxInstelAfrit - 1] + 46;
    }
    step.redraw = true;
    return step;
}

KRxStep KRxSetup::otherSide(const QString &language)
{
    KRxStep step;
    if (AfrittenInitialisatie[0] == -1) {
        // Nothing recorded: there is no table to compute and no end to drive to.
        step.beep = true;
        return step;
    }
    // The first side's ends become 48 rows: gaps interpolated and the opposite side half a turn
    // on.
    AfrittenTabel = CalcTracks(AfrittenInitialisatie);
    step.then(enterPhase(KRxFaseOtherSide, language));
    // Set after enterPhase, which does not touch it in phase 2. Row 24 is the first end on the
    // other side.
    KRxInstelAfrit = kSideRows;
    step.send.push_back(buildKRVGoToAngle(AfrittenTabel[kSideRows][colAngle], 1));
    controls.reverse = controls.deleteLast = false;
    step.redraw = true;
    return step;
}

// ---- Replies ----

KRxStep KRxSetup::angleReply(uint8_t length, const DataBytes &data, qint64 motorStatus)
{
    KRxStep step;
    // A reply of any other length changes nothing.
    if (length != 2 && length != 4 && length != 6)
        return step;
    KRxAngle = KRxWireValue(data[0], data[1]);
    // Unwraps past the zero point so first-side comparisons do not break across 0. Zero point
    // 16000 and angle 200 give 16584.
    KRxAngleSetup = KRxAngle < KRxZeroPoint ? KRxAngle + kTurn : KRxAngle;
    controls.angleText = KRxAngleText(KRxAngle);
    // Only replies of 4 or more bytes carry the status word with the signal level.
    if (length >= 4) {
        const KRxLevel level = KRxLevelFor(KRxWireValue(data[2], data[3]));
        KRxAGC = level.agc;
        KRxAGClow = level.low;
        KRxAGChigh = level.high;
        controls.levelText = level.text;
        step.levelFollowsAngle = true;
    }
    const KRxRange range = recordRange(motorStatus);
    // The near window exists only for a first-side end in the edit phase, and it replaces the
    // recording bounds.
    if (range.nearWindow) {
        KRxMinimumAngle = range.nearWindow->minimum;
        KRxMaximumAngle = range.nearWindow->maximum;
    }
    if (range.enabled)
        controls.saveTrack = *range.enabled;
    step.redraw = true;
    return step;
}

KRxStep KRxSetup::positionReply(uint8_t length, const DataBytes &data, const QString &language)
{
    KRxStep step;
    // The table has rows for tracks 1..48 only; another track stores nothing.
    if (length == 4 && data[0] >= 1 && data[0] <= kRows) {
        auto &row = AfrittenTabel[data[0] - 1];
        row[colAngle] = KRxWireValue(data[1], data[2]);
        row[colFlag] = data[3];
    }
    // A nonzero value marks a running read chain. Every reply advances it, whether or not a row
    // was stored, and after track 48 the chain ends in the edit phase.
    if (KRxReadingPosition > 0) {
        ++KRxReadingPosition;
        if (KRxReadingPosition < kRows + 1) {
            step.then(readPosition(KRxReadingPosition));
        } else {
            KRxReadingPosition = 0;
            step.then(enterPhase(KRxFaseEdit, language));
        }
    }
    return step;
}

KRxStep KRxSetup::savedReply(const QString &language)
{
    if (KRxSavingPositionsLeft > 0) {
        // Writes run 1, 25, 2, 26, and so on. After updatePair for pair 5, the first reply sends
        // track 29 and the second one enters the edit phase.
        KRxSavingPosition = KRxNextSavingPosition(KRxSavingPosition);
        --KRxSavingPositionsLeft;
        return savePosition(KRxSavingPosition);
    }
    KRxSavingPosition = 0;
    return enterPhase(KRxFaseEdit, language);
}

KRxStep KRxSetup::erasedReply(uint8_t length, const DataBytes &data, const QString &language)
{
    KRxStep step;
    // The done notice appears only for English, Dutch or German and a one-byte confirmation reply.
    const bool known = language == QLatin1String("EN") || isDutch(language) || isGerman(language);
    if (length == 1 && data[0] == KRVEraseConfirmation && known)
        step.notice = setupText("KRxErase.done", language);
    return step;
}

// ---- Transfer ----

KRxStep KRxSetup::writeAll(const QString &language)
{
    KRxSavingPosition = 1;
    // 47 more after track 1 gives all 48 writes, each started by the previous saved reply.
    KRxSavingPositionsLeft = kRows - 1;
    controls.writeAll = false;
    controls.instruction = setupText("KRxInstruction.writing", language);
    return savePosition(1);
}

KRxStep KRxSetup::readAll(const QString &language)
{
    KRxReadingPosition = 1;
    controls.restart = true;
    controls.saveTrack = false;
    controls.instruction = setupText("KRxInstruction.reading", language);
    return readPosition(1);
}

KRxStep KRxSetup::savePosition(qint64 track) const
{
    KRxStep step;
    if (track < 1 || track > kRows)
        return step;
    const auto &row = AfrittenTabel[track - 1];
    // The track's angle and present flag go out together, and the poll pauses during the request.
    step.send.push_back(buildKRVSavePosition(track, row[colAngle], row[colFlag]));
    step.pausePoll = true;
    return step;
}

KRxStep KRxSetup::readPosition(qint64 track) const
{
    KRxStep step;
    if (track < 1 || track > kRows)
        return step;
    step.send.push_back(buildKRVReadPosition(track));
    step.pausePoll = true;
    return step;
}

// ---- Pair editor ----

void KRxSetup::takeBackup()
{
    // The caller must have a pair chosen; rows n - 1 and n + 23 are track n and its partner n +
    // 24.
    const qint64 n = KRxAfrit;
    AfrittenBackup[0] = AfrittenTabel[n - 1][colAngle];
    AfrittenBackup[1] = AfrittenTabel[n + 23][colAngle];
    // One flag is kept for the pair, so a restore sets both rows to the And of the two.
    AfrittenBackup[2] = AfrittenTabel[n - 1][colFlag] & AfrittenTabel[n + 23][colFlag];
    AfrittenBackup[3] = 0;
}

void KRxSetup::pairButtonsFromFlags()
{
    controls.green = AfrittenTabel[KRxAfrit - 1][colFlag] == 1;
    controls.red = AfrittenTabel[KRxAfrit + 23][colFlag] == 1;
}

KRxStep KRxSetup::stepPair(qint64 change, const QString &language)
{
    KRxStep step;
    // Without a pair chosen before, there is nothing to put back.
    if (AfrittenBackup[3] == 1 && pairChosen()) {
        const qint64 n = KRxAfrit;
        AfrittenTabel[n - 1][colAngle] = AfrittenBackup[0];
        AfrittenTabel[n + 23][colAngle] = AfrittenBackup[1];
        AfrittenTabel[n - 1][colFlag] = AfrittenBackup[2];
        AfrittenTabel[n + 23][colFlag] = AfrittenBackup[2];
    }
    // pairUp allows 0..23 and pairDown 2..24, so the new pair always lands in 1..24.
    KRxAfrit += change;
    takeBackup();
    showPair(language);
    pairButtonsFromFlags();
    controls.state = true;
    controls.update = false;
    step.redraw = true;
    return step;
}

KRxStep KRxSetup::pairUp(const QString &language)
{
    if (KRxInstelFase != KRxFaseEdit || KRxAfrit < 0 || KRxAfrit >= kSideRows)
        return {};
    return stepPair(+1, language);
}

KRxStep KRxSetup::pairDown(const QString &language)
{
    if (KRxAfrit <= 1 || KRxAfrit > kSideRows)
        return {};
    return stepPair(-1, language);
}

KRxStep KRxSetup::pairState(const QString &language)
{
    KRxStep step;
    if (!pairChosen()) {
        step.beep = true;
        return step;
    }
    const qint64 n = KRxAfrit;
    // Toggles the green row's flag and copies it to the red row, keeping both ends of the pair
    // equally present.
    AfrittenTabel[n - 1][colFlag] = 1 - AfrittenTabel[n - 1][colFlag];
    AfrittenTabel[n + 23][colFlag] = AfrittenTabel[n - 1][colFlag];
    AfrittenBackup[3] = 1;
    pairButtonsFromFlags();
    controls.update = true;
    showPair(language);
    step.redraw = true;
    return step;
}

KRxStep KRxSetup::goToSide(qint64 row, qint64 target)
{
    // The next Record Position in the edit phase writes to this row.
    KRxInstelAfrit = row;
    KRxStep step;
    step.send.push_back(buildKRVGoToAngle(target, KRxDirection(target, KRxAngle)));
    return step;
}

KRxStep KRxSetup::greenSide()
{
    if (!pairChosen()) {
        KRxStep step;
        step.beep = true;
        return step;
    }
    return goToSide(KRxAfrit - 1, AfrittenTabel[KRxAfrit - 1][colAngle]);
}

KRxStep KRxSetup::redSide()
{
    if (!pairChosen()) {
        KRxStep step;
        step.beep = true;
        return step;
    }
    // The red end faces track n when the bridge stands half a turn from n's own angle.
    return goToSide(KRxAfrit + 23, KRxOpposite(AfrittenTabel[KRxAfrit - 1][colAngle]));
}

KRxStep KRxSetup::updatePair(const QString &language)
{
    if (!pairChosen()) {
        KRxStep step;
        step.beep = true;
        return step;
    }
    // Making the current values the backup clears the change mark, so stepping away keeps them.
    takeBackup();
    // One more save after this one writes the partner end at KRxAfrit + 24, through savedReply.
    KRxSavingPosition = KRxAfrit;
    KRxSavingPositionsLeft = 1;
    controls.update = false;
    controls.instruction = setupText("KRxInstruction.writing", language);
    return savePosition(KRxAfrit);
}

void KRxSetup::showPair(const QString &language)
{
    if (!pairChosen()) {
        controls.afritA = controls.afritB = controls.active = QStringLiteral("--");
        controls.angleA.clear();
        controls.angleB.clear();
        return;
    }
    const qint64 n = KRxAfrit;
    controls.afritA = pairLabel(n);
    controls.afritB = pairLabel(n + 24);
    controls.angleA = KRxAngleText(AfrittenTabel[n - 1][colAngle]);
    controls.angleB = KRxAngleText(AfrittenTabel[n + 23][colAngle]);
    // A pair shows as active only when both of its rows have flag 1.
    const bool active = AfrittenTabel[n - 1][colFlag] == 1 && AfrittenTabel[n + 23][colFlag] == 1;
    controls.active = setupText(active ? "labelKRxPositionActive.on" : "labelKRxPositionActive.off", language);
}
