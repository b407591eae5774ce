/*
 * Implements SerialPort on QSerialPort and hands it out through createSystemSerialPort. readyRead
 * is passed on as dataReceived. A resource or read error while open becomes one queued deviceLost
 * per open. Names come from the given lister or else from a WatchedDeviceList over /dev. The I/O
 * methods check isOpen first and then return false, 0 or empty.
 */
#include "link/serialport.h"

#include "link/devicelist.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

// Parity setting 1 is what the bus links ask for; on this platform that is odd parity.
constexpr QSerialPort::Parity kBusLinkParity = QSerialPort::OddParity;

// Bare port names as QSerialPortInfo gives them, in its order.
QStringList platformDeviceNames()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const auto &info : ports)
        names << info.portName();
    return names;
}

class QtSerialPort final : public SerialPort
{
public:
    explicit QtSerialPort(DeviceLister lister)
        : lister_(std::move(lister))
    {
        // The watched list exists only without a lister, the same test deviceNames uses to choose
        // between them.
        if (!lister_)
            deviceList_ = std::make_unique<WatchedDeviceList>(QStringLiteral("/dev"), platformDeviceNames);
        connect(&port_, &QSerialPort::readyRead, this, &SerialPort::dataReceived);
        connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            // Errors while closed, and any after the first report of this open, are ignored.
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
        // Closes any earlier device first, so a failed open leaves the port closed; an empty name
        // fails after that close.
        if (port_.isOpen())
            port_.close();
        if (device.isEmpty())
            return false;
        // Cleared on each open, so losing the new device is reported again.
        lostReported_ = false;
        port_.setPortName(device);
        port_.setBaudRate(baudRate);
        // QSerialPort's DataBits values equal the bit counts, so 8 becomes Data8.
        port_.setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
        // Any setting other than 1 gives no parity.
        port_.setParity(paritySetting == 1 ? kBusLinkParity : QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        // Both control lines are driven low as soon as the port is open.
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
        // A short write counts as refused: 7 of 10 bytes written returns false.
        return port_.isOpen() && port_.write(bytes) == bytes.size();
    }
    void flush() override
    {
        if (port_.isOpen())
            port_.flush();
    }
    qint64 bytesAvailable() const override { return port_.isOpen() ? port_.bytesAvailable() : 0; }
    QByteArray read(qint64 maxBytes) override { return port_.isOpen() ? port_.read(maxBytes) : QByteArray(); }
    void discardInput() override
    {
        // The driver's buffer as well as the port's: the driver keeps what
        // came while no one had the device open.
        if (port_.isOpen())
            port_.clear(QSerialPort::Input);
    }
    bool clearToSend() const override
    {
        return port_.isOpen() && (port_.pinoutSignals() & QSerialPort::ClearToSendSignal);
    }

private:
    DeviceLister lister_;
    std::unique_ptr<WatchedDeviceList> deviceList_;
    // Mutable because pinoutSignals, which the const clearToSend calls, is not const.
    mutable QSerialPort port_;
    bool lostReported_ = false;
};

} // namespace

std::unique_ptr<SerialPort> createSystemSerialPort(DeviceLister lister)
{
    return std::make_unique<QtSerialPort>(std::move(lister));
}
