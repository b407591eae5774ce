#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

// Lines of text held compactly: UTF-8 bytes packed into large blocks and one
// 8-byte start per line, about 50 bytes for a 40-character line. Like a text
// document it always holds at least one line, the last one possibly empty:
// "a\n" is the lines "a" and "".
class LogStore
{
public:
    LogStore();

    // Adds text at the end. "\n", "\r\n" and a lone "\r" end a line; text
    // without a line end continues the last line.
    void append(QStringView text);
    // Back to one empty line, and the memory given back.
    void clear();

    qsizetype lineCount() const { return static_cast<qsizetype>(starts_.size()); }
    QString line(qsizetype index) const;
    // The lines joined by "\n".
    QString text() const;

    // Heap bytes held for the lines, spare room included.
    size_t bytesHeld() const;

private:
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        uint32_t capacity = 0;
        uint32_t used = 0;
    };
    static uint64_t place(size_t block, uint32_t offset) { return (uint64_t(block) << 32) | offset; }
    static size_t blockOf(uint64_t start) { return size_t(start >> 32); }
    static uint32_t offsetOf(uint64_t start) { return uint32_t(start); }

    uint32_t lineEnd(size_t index) const;
    void addToLastLine(const char *bytes, size_t size);
    void startLine();

    std::vector<Block> blocks_;
    std::vector<uint64_t> starts_;
};
