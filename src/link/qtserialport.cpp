#include "link/serialport.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

// Parity setting 1 is what the bus links ask for; on this platform that is odd parity.
constexpr QSerialPort::Parity kBusLinkParity = QSerialPort::OddParity;

class QtSerialPort final : public SerialPort
{
public:
    QtSerialPort()
    {
        connect(&port_, &QSerialPort::readyRead, this, &SerialPort::dataReceived);
        connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if (!port_.isOpen())
                return;
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
                emit deviceLost();
        });
    }

    QStringList deviceNames() const override
    {
        QStringList names;
        const auto ports = QSerialPortInfo::availablePorts();
        for (const auto &info : ports)
            names << info.portName();
        return names;
    }

    bool open(const QString &device, int baudRate, int dataBits, int paritySetting) override
    {
        if (port_.isOpen())
            port_.close();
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
    mutable QSerialPort port_;
};

} // namespace

std::unique_ptr<SerialPort> createSystemSerialPort()
{
    return std::make_unique<QtSerialPort>();
}
