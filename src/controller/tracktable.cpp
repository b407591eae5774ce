#include "controller/tracktable.h"

#include <cmath>
#include <cstdlib>

using namespace KRxTrack;

namespace {

// Within one turn for every input; the recorded angles need at most one turn off.
qint64 reduced(qint64 angle)
{
    return ((angle % kTurn) + kTurn) % kTurn;
}

// Deviation of rows `from` down to above `to` from their ideal slots, taken
// `shift` rows lower.
qint64 deviation(const KRxTable &t, int from, int to, int shift)
{
    qint64 total = 0;
    for (int m = from; m > to; --m)
        total += std::llabs(t[m][colAngle] - kSlot * (m - shift));
    return total;
}

void placeEnd(KRxTable &t, qint64 relative)
{
    int n = static_cast<int>(relative / kSlot);
    // Only an end outside the half turn could land here; the recording rules keep them out.
    if (relative < 0 || n >= kRows)
        return;
    if (t[n][colFlag] == 0) {
        t[n][colAngle] = relative;
        t[n][colFlag] = 1;
        return;
    }
    while (n < kRows && t[n][colFlag] == 1)
        ++n;
    if (n >= kRows)
        return;
    t[n][colAngle] = relative;
    t[n][colFlag] = 1;

    int k = n;
    while (k > 0 && t[k][colFlag] == 1)
        --k;
    if (k == 0)
        return; // every row down to row 1 is taken: nothing can move down
    const qint64 inPlace = deviation(t, n, k, 0);
    const qint64 oneLower = deviation(t, n, k, 1);
    if (oneLower >= inPlace)
        return;
    for (int m = k; m + 1 < kRows && t[m + 1][colFlag] == 1; ++m) {
        t[m][colAngle] = t[m + 1][colAngle];
        t[m][colFlag] = 1;
        t[m + 1][colFlag] = 0;
    }
}

void interpolateGaps(KRxTable &t)
{
    int j = 1;
    while (j < kSideRows) {
        if (t[j][colFlag] != 0) {
            ++j;
            continue;
        }
        const qint64 below = t[j - 1][colAngle];
        int l = j + 1;
        while (l < kSideRows && t[l][colFlag] == 0)
            ++l;
        // Past the last row the gap ends at the opposite end of row 0.
        const qint64 end = l == kSideRows ? kHalfTurn : t[l][colAngle];
        const qint64 step = (end - below) / (l - j + 1);
        for (int r = j; r < l; ++r)
            t[r][colAngle] = below + step * (r - j + 1);
        j = l;
    }
}

} // namespace

KRxTable CalcTracks(const KRxRecorded &recorded)
{
    KRxTable t{};
    const qint64 base = recorded[0];
    if (base < 0)
        return t;
    t[0][colAngle] = 0;
    t[0][colFlag] = 1;
    for (int i = 1; i < kSideRows && recorded[i] != -1; ++i)
        placeEnd(t, recorded[i] - base);
    interpolateGaps(t);
    for (int k = 0; k < kSideRows; ++k) {
        t[k][colAngle] = reduced(t[k][colAngle] + base);
        t[k + kSideRows][colAngle] = reduced(t[k][colAngle] + kHalfTurn);
        t[k + kSideRows][colFlag] = t[k][colFlag];
    }
    return t;
}

qint64 KRxWireValue(uint8_t high, uint8_t low)
{
    // Data bytes are 7-bit; masking keeps any other byte from making an angle past one turn.
    return (static_cast<qint64>(high & 0x7F) << 7) | (low & 0x7F);
}

qint64 KRxDistance(qint64 a, qint64 b)
{
    return a < b ? b - a : a - b;
}

bool KRxWithinReach(qint64 angle, qint64 target)
{
    const qint64 d = KRxDistance(angle, target);
    return d < 91 || d > kTurn - 91;
}

qint64 KRxOpposite(qint64 angle)
{
    return (angle + kHalfTurn) % kTurn;
}

qint64 KRxDirection(qint64 target, qint64 current)
{
    if (target < current)
        return target - current + kTurn < current - target ? 1 : 0;
    return target - current < current - target + 16394 ? 1 : 0;
}

KRxNearWindow KRxNearEndWindow(const KRxTable &table, int row)
{
    KRxNearWindow w;
    w.minimum = table[row == 0 ? kRows - 1 : row - 1][colAngle];
    w.maximum = table[row + 1][colAngle]; // row 23's upper neighbour is row 24
    if (w.maximum < w.minimum)
        w.maximum += kTurn;
    w.middle = ((w.minimum + w.maximum) / 2) % kTurn;
    w.half = static_cast<qint64>(std::trunc(static_cast<double>(w.maximum - w.minimum) / 2.0 - 46.0));
    if (w.half < 0)
        w.half = 1;
    return w;
}

bool KRxInsideNearWindow(qint64 angle, const KRxNearWindow &window)
{
    const qint64 d = KRxDistance(angle, window.middle);
    return d < window.half || d > kTurn - window.half;
}

KRxRange KRxRecordRange(const KRxRangeInput &in, const KRxTable &table)
{
    KRxRange range;
    const bool still = in.motorStatus == 0;
    const qint64 r = in.instelAfrit;
    switch (in.phase) {
    case 1:
        if (in.zeroPoint == -1)
            range.enabled = true;
        else
            range.enabled = in.minimumAngle < in.angleSetup && in.angleSetup < in.maximumAngle && r < kSideRows;
        break;
    case 2:
        if (r < 0 || r >= kRows)
            range.enabled = false;
        else
            range.enabled = still && KRxWithinReach(in.angle, table[r][colAngle]);
        break;
    case 3:
        if (r >= 0 && r < kSideRows) {
            range.nearWindow = KRxNearEndWindow(table, static_cast<int>(r));
            range.enabled = still && KRxInsideNearWindow(in.angle, *range.nearWindow);
        } else if (r >= kSideRows && r < kRows) {
            // The red end faces the track when the green end stands opposite its partner.
            range.enabled = still && KRxWithinReach(in.angle, KRxOpposite(table[r - kSideRows][colAngle]));
        }
        break;
    default:
        break;
    }
    return range;
}

QString KRxAngleText(qint64 angle)
{
    return QString::asprintf("%06.2f", static_cast<double>(angle * 360) / 16384.0) + QChar(0x00B0);
}

KRxLevel KRxLevelFor(qint64 statusWord)
{
    KRxLevel level;
    level.low = (statusWord / 1024) % 2;
    level.high = (statusWord / 2048) % 2;
    level.agc = statusWord % 256;
    if (level.low == 1)
        level.text = QStringLiteral("High!");
    if (level.high == 1)
        level.text = QStringLiteral("Low!!");
    if (level.low == 0 && level.high == 0)
        level.text = QString::number((255 - level.agc) * 100 / 256 + 1) + QLatin1Char('%');
    return level;
}

qint64 KRxNextSavingPosition(qint64 track)
{
    const qint64 next = track + 24;
    return next > 48 ? track - 23 : next;
}
