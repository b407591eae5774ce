#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

// The program's view of a serial port. The main window talks only to this, so
// tests can put a fake or a pseudo-terminal behind it.
class SerialPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    // Names of the serial devices the platform reports now, in its order.
    virtual QStringList deviceNames() const = 0;

    // Opens `device` at the given speed. `paritySetting` 0 is no parity; 1 is the
    // bus links' setting, odd parity on this platform. Returns false when the port
    // cannot be opened.
    virtual bool open(const QString &device, int baudRate, int dataBits, int paritySetting) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Returns false when the port refused the bytes.
    virtual bool write(const QByteArray &bytes) = 0;
    // Hands what was written to the device now rather than at the next turn of
    // the event loop, so a reply time-out runs from when the bytes left.
    virtual void flush() {}
    virtual qint64 bytesAvailable() const = 0;
    // Reads at most `maxBytes` of what is available.
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Drops every received byte not yet read. This one drops what the port
    // reports available; a port whose driver keeps bytes of its own drops
    // those too.
    virtual void discardInput()
    {
        while (bytesAvailable() > 0)
            if (read(bytesAvailable()).isEmpty())
                break;
    }
    virtual bool clearToSend() const = 0;

signals:
    void dataReceived();
    // The device went away or reading from it failed for good.
    void deviceLost();
};

// Lists the names of the serial devices present now.
using DeviceLister = std::function<QStringList()>;

// Creates the port the program uses on this platform (QSerialPort based).
// Without a lister it reports the platform's serial devices, enumerating them
// again only when the device files may have changed. A lister replaces that
// list (tests put a pseudo-terminal's path in it); names may be full paths.
std::unique_ptr<SerialPort> createSystemSerialPort(DeviceLister lister = {});
