/*
 * Fakes a serial port in memory. open records what was asked and succeeds only for a listed
 * device, unless failOpen is set. Each write is kept as its own entry and passed to onWrite. Bytes
 * queued by receive are handed out by read. takeWritten returns only the writes made since it last
 * ran, while allWritten joins all of them.
 */
#include "fakeserialport.h"

bool FakeSerialPort::open(const QString &device, int baudRate, int dataBits, int paritySetting)
{
    // The arguments are recorded before the checks, so even a refused open shows what was asked.
    openedDevice = device;
    openedBaud = baudRate;
    openedDataBits = dataBits;
    openedParity = paritySetting;
    if (failOpen || !devices.contains(device))
        return false;
    ++openCount;
    open_ = true;
    return true;
}

bool FakeSerialPort::write(const QByteArray &bytes)
{
    if (!open_)
        return false;
    writes.append(bytes);
    if (onWrite)
        onWrite(bytes);
    return true;
}

QByteArray FakeSerialPort::read(qint64 maxBytes)
{
    const QByteArray chunk = incoming_.left(maxBytes);
    incoming_.remove(0, chunk.size());
    return chunk;
}

void FakeSerialPort::receive(const QByteArray &bytes, bool notify)
{
    incoming_.append(bytes);
    if (notify)
        emit dataReceived();
}

QByteArray FakeSerialPort::takeWritten()
{
    QByteArray out;
    for (int i = taken_; i < writes.size(); ++i)
        out.append(writes.at(i));
    taken_ = writes.size();
    return out;
}

QByteArray FakeSerialPort::allWritten() const
{
    QByteArray out;
    for (const auto &w : writes)
        out.append(w);
    return out;
}
