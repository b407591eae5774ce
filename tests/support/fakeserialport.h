#pragma once

#include "link/serialport.h"

#include <QByteArray>
#include <QList>
#include <functional>

// In-process serial port for tests. Records every write call separately, and
// lets a test (or a simulated device) feed bytes back.
class FakeSerialPort final : public SerialPort
{
    Q_OBJECT
public:
    QStringList devices{QStringLiteral("ttyFAKE0")};
    bool failOpen = false;
    bool cts = true;

    // What the last open asked for.
    QString openedDevice;
    int openedBaud = 0;
    int openedDataBits = 0;
    int openedParity = -1;
    int openCount = 0;

    // One entry per write call, in order.
    QList<QByteArray> writes;
    // Called after each write with the bytes written (a simulated device hooks in here).
    std::function<void(const QByteArray &)> onWrite;

    QStringList deviceNames() const override { return devices; }
    bool open(const QString &device, int baudRate, int dataBits, int paritySetting) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray &bytes) override;
    // Write calls handed on by the last flush.
    int flushedWrites = 0;
    void flush() override { flushedWrites = int(writes.size()); }
    qint64 bytesAvailable() const override { return open_ ? incoming_.size() : 0; }
    QByteArray read(qint64 maxBytes) override;
    bool clearToSend() const override { return cts; }

    // Queues bytes as if they had arrived and, unless `notify` is false, raises dataReceived.
    void receive(const QByteArray &bytes, bool notify = true);
    // All bytes written since the last call (or since creation), joined.
    QByteArray takeWritten();
    // Every write call joined, without clearing.
    QByteArray allWritten() const;

private:
    bool open_ = false;
    QByteArray incoming_;
    int taken_ = 0;
};
