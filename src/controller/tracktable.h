#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

// The angle sensor's track table: 16384 units a full turn, 48 track ends,
// row n - 1 for track n and row r + 24 for the opposite end of row r.
namespace KRxTrack {
inline constexpr qint64 kTurn = 16384;
inline constexpr qint64 kHalfTurn = 8192;
// 8192 / 24 without the fraction: the width of one track's slot.
inline constexpr qint64 kSlot = 341;
inline constexpr int kSideRows = 24;
inline constexpr int kRows = 48;
// Column 0 the angle, column 1 the present flag (1 present, 0 none).
inline constexpr int colAngle = 0;
inline constexpr int colFlag = 1;
} // namespace KRxTrack

// Rows 0..47 are used; row 48 and column 2 are never read.
using KRxTable = std::array<std::array<qint64, 3>, 49>;
// Track ends recorded on the first side, -1 an empty cell, unwrapped past the
// first one (a cell may exceed 16383). Cells 0..23 are used.
using KRxRecorded = std::array<qint64, 25>;

// The 48 rows computed from the ends recorded on one side: each end takes the
// slot of its angle (collisions move up, a run may move down one row when that
// fits the slots better), the rows between are interpolated and absent, and the
// other side lies half a turn on. Nothing recorded gives 48 empty rows.
KRxTable CalcTracks(const KRxRecorded &recorded);

// A 14-bit value from its two 7-bit groups on the wire, high group first.
qint64 KRxWireValue(uint8_t high, uint8_t low);

// The larger minus the smaller angle, not reduced by a turn.
qint64 KRxDistance(qint64 a, qint64 b);
// True when `angle` stands within 90 units of `target`, also across 0.
bool KRxWithinReach(qint64 angle, qint64 target);
// The angle half a turn on.
qint64 KRxOpposite(qint64 angle);
// The direction (0 or 1) the bridge takes from `current` to `target`. The
// controller's way up is counted 10 units longer than a turn: kept as it is.
qint64 KRxDirection(qint64 target, qint64 current);

// Where a first-side end may be recorded again in the edit phase: between its
// neighbours in the table (around the circle), some 46 units off each.
struct KRxNearWindow
{
    qint64 minimum = 0; // the neighbour below
    qint64 maximum = 0; // the neighbour above, a turn on when it lies below `minimum`
    qint64 middle = 0;
    qint64 half = 0;    // half-width around the middle
};
KRxNearWindow KRxNearEndWindow(const KRxTable &table, int row);
bool KRxInsideNearWindow(qint64 angle, const KRxNearWindow &window);

// What decides "Record Position" at an angle reply.
struct KRxRangeInput
{
    qint64 phase = 0;
    qint64 instelAfrit = 0; // the end in hand
    qint64 zeroPoint = -1;
    qint64 minimumAngle = 0;
    qint64 maximumAngle = 0;
    qint64 angle = 0;       // the sensor's angle
    qint64 angleSetup = 0;  // the same, unwrapped past the zero point
    qint64 motorStatus = 0;
};
struct KRxRange
{
    std::optional<bool> enabled;              // nothing: the button keeps its state
    std::optional<KRxNearWindow> nearWindow;  // recomputed for a first-side end in the edit phase
};
KRxRange KRxRecordRange(const KRxRangeInput &in, const KRxTable &table);

// An angle as degrees, "000.00" and the degree sign.
QString KRxAngleText(qint64 angle);

// The signal level from the sensor's status word.
struct KRxLevel
{
    qint64 agc = 0;  // bits 0..7
    qint64 low = 0;  // bit 10: shown as "High!"
    qint64 high = 0; // bit 11: shown as "Low!!"
    QString text;
};
KRxLevel KRxLevelFor(qint64 statusWord);

// The track a write chain writes after `track`: 1, 25, 2, 26, ..., 24, 48.
qint64 KRxNextSavingPosition(qint64 track);
