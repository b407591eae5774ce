#include "ui/logstore.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace {
// Large enough that a block's bookkeeping is negligible, small enough that the
// one block being filled costs little when the log is short.
constexpr uint32_t kBlockBytes = 64 * 1024;
} // namespace

LogStore::LogStore()
{
    clear();
}

void LogStore::clear()
{
    std::vector<Block>().swap(blocks_);
    std::vector<uint64_t>().swap(starts_);
    starts_.push_back(place(0, 0));
    blocks_.push_back({std::make_unique<char[]>(kBlockBytes), kBlockBytes, 0});
}

uint32_t LogStore::lineEnd(size_t index) const
{
    const uint64_t start = starts_[index];
    if (index + 1 < starts_.size() && blockOf(starts_[index + 1]) == blockOf(start))
        return offsetOf(starts_[index + 1]);
    return blocks_[blockOf(start)].used;
}

QString LogStore::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const size_t i = static_cast<size_t>(index);
    const uint64_t start = starts_[i];
    const uint32_t from = offsetOf(start);
    return QString::fromUtf8(blocks_[blockOf(start)].bytes.get() + from, lineEnd(i) - from);
}

QString LogStore::text() const
{
    QString all;
    for (qsizetype i = 0; i < lineCount(); ++i) {
        if (i > 0)
            all += QLatin1Char('\n');
        all += line(i);
    }
    return all;
}

size_t LogStore::bytesHeld() const
{
    size_t bytes = blocks_.capacity() * sizeof(Block) + starts_.capacity() * sizeof(uint64_t);
    for (const Block &b : blocks_)
        bytes += b.capacity;
    return bytes;
}

void LogStore::startLine()
{
    const size_t last = blocks_.size() - 1;
    starts_.push_back(place(last, blocks_[last].used));
}

void LogStore::addToLastLine(const char *bytes, size_t size)
{
    if (size == 0)
        return;
    Block *block = &blocks_.back();
    if (block->capacity - block->used < size) {
        // The last line moves whole into a new block, so a line never spans two.
        const uint32_t from = offsetOf(starts_.back());
        const size_t kept = block->used - from;
        if (kept + size > std::numeric_limits<uint32_t>::max() / 2)
            throw std::length_error("log line too long");
        const uint32_t capacity = std::max<uint32_t>(kBlockBytes, uint32_t(kept + size));
        Block grown{std::make_unique<char[]>(capacity), capacity, uint32_t(kept)};
        std::memcpy(grown.bytes.get(), block->bytes.get() + from, kept);
        block->used = from;
        if (from == 0) {
            // Lines before it in this block are empty: the block can be replaced.
            *block = std::move(grown);
        } else {
            blocks_.push_back(std::move(grown));
            starts_.back() = place(blocks_.size() - 1, 0);
        }
        block = &blocks_.back();
    }
    std::memcpy(block->bytes.get() + block->used, bytes, size);
    block->used += uint32_t(size);
}

void LogStore::append(QStringView text)
{
    if (text.isEmpty())
        return;
    // Line ends are plain ASCII, so they can be found in the UTF-8 bytes.
    const QByteArray utf8 = text.toUtf8();
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    while (p < end) {
        const char *stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        addToLastLine(p, size_t(stop - p));
        if (stop == end)
            break;
        if (*stop == '\r' && stop + 1 < end && stop[1] == '\n')
            ++stop;
        startLine();
        p = stop + 1;
    }
}
