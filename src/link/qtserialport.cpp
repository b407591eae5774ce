#include "link/serialport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

// Parity setting 1 is what the bus links ask for; on this platform that is odd parity.
constexpr QSerialPort::Parity kBusLinkParity = QSerialPort::OddParity;

// How long after a change of the device files the list is enumerated on every
// call: a new device's node appears before the platform has finished setting it up.
constexpr int kSettleMs = 3000;

// The platform's serial devices. One enumeration costs milliseconds (much more
// on a small board), so it is repeated only after the device folder changed.
// Where the folder cannot be watched, every call enumerates.
class DeviceList : public QObject
{
public:
    DeviceList()
    {
        const QString devices = QStringLiteral("/dev");
        watching_ = QDir(devices).exists() && watcher_.addPath(devices);
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
                [this] { settle_ = QDeadlineTimer(kSettleMs); });
    }

    QStringList names()
    {
        if (!watching_ || !enumerated_ || !settle_.hasExpired()) {
            cached_.clear();
            const auto ports = QSerialPortInfo::availablePorts();
            for (const auto &info : ports)
                cached_ << info.portName();
            enumerated_ = true;
        }
        return cached_;
    }

private:
    QFileSystemWatcher watcher_;
    bool watching_ = false;
    bool enumerated_ = false;
    QDeadlineTimer settle_{0};
    QStringList cached_;
};

class QtSerialPort final : public SerialPort
{
public:
    explicit QtSerialPort(DeviceLister lister)
        : lister_(std::move(lister))
    {
        if (!lister_)
            deviceList_ = std::make_unique<DeviceList>();
        connect(&port_, &QSerialPort::readyRead, this, &SerialPort::dataReceived);
        connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if (!port_.isOpen() || lostReported_)
                return;
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
                // Reported once per open, after the port's own handling has
                // returned: a pulled adapter raises read errors without end
                // until the port is closed.
                lostReported_ = true;
                QMetaObject::invokeMethod(this, [this] { emit deviceLost(); }, Qt::QueuedConnection);
            }
        });
    }

    QStringList deviceNames() const override
    {
        return lister_ ? lister_() : deviceList_->names();
    }

    bool open(const QString &device, int baudRate, int dataBits, int paritySetting) override
    {
        if (port_.isOpen())
            port_.close();
        if (device.isEmpty())
            return false;
        lostReported_ = false;
        port_.setPortName(device);
        port_.setBaudRate(baudRate);
        port_.setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
        port_.setParity(paritySetting == 1 ? kBusLinkParity : QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
        return true;
    }

    void close() override
    {
        if (port_.isOpen())
            port_.close();
    }
    bool isOpen() const override { return port_.isOpen(); }

    bool write(const QByteArray &bytes) override
    {
        return port_.isOpen() && port_.write(bytes) == bytes.size();
    }
    qint64 bytesAvailable() const override { return port_.isOpen() ? port_.bytesAvailable() : 0; }
    QByteArray read(qint64 maxBytes) override { return port_.isOpen() ? port_.read(maxBytes) : QByteArray(); }
    bool clearToSend() const override
    {
        return port_.isOpen() && (port_.pinoutSignals() & QSerialPort::ClearToSendSignal);
    }

private:
    DeviceLister lister_;
    std::unique_ptr<DeviceList> deviceList_;
    mutable QSerialPort port_;
    bool lostReported_ = false;
};

} // namespace

std::unique_ptr<SerialPort> createSystemSerialPort(DeviceLister lister)
{
    return std::make_unique<QtSerialPort>(std::move(lister));
}
