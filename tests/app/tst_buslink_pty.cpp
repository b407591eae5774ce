// End to end over a pseudo-terminal with real timers: the real serial port on
// the program's side, a simulated board on the other, answering from a thread
// of its own as a real board does. The board answers for a while, then falls
// silent: four transmissions of the last frame, then the no-response box and
// the disconnect.
#include "app/orvanel.h"
#include "app/windowlog.h"
#include "app/windowmain.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "simboard.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

Q_DECLARE_METATYPE(BusMode)

namespace {

// The program's port, noting on the program's side the moment each byte is
// written: the pauses the program makes show there however late a loaded
// machine lets the simulated board read them.
class NotingPort : public SerialPort
{
public:
    explicit NotingPort(std::unique_ptr<SerialPort> port)
        : port_(std::move(port))
    {
        connect(port_.get(), &SerialPort::dataReceived, this, &SerialPort::dataReceived);
        connect(port_.get(), &SerialPort::deviceLost, this, &SerialPort::deviceLost);
        clock_.start();
    }

    QByteArray written;
    QList<qint64> writtenAt; // one per byte of `written`, in ms

    QStringList deviceNames() const override { return port_->deviceNames(); }
    bool open(const QString &device, int baudRate, int dataBits, int paritySetting) override
    {
        return port_->open(device, baudRate, dataBits, paritySetting);
    }
    void close() override { port_->close(); }
    bool isOpen() const override { return port_->isOpen(); }
    bool write(const QByteArray &bytes) override
    {
        written += bytes;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            writtenAt << clock_.elapsed();
        return port_->write(bytes);
    }
    qint64 bytesAvailable() const override { return port_->bytesAvailable(); }
    QByteArray read(qint64 maxBytes) override { return port_->read(maxBytes); }
    void discardInput() override { port_->discardInput(); }
    void flush() override { port_->flush(); }
    bool clearToSend() const override { return port_->clearToSend(); }

private:
    std::unique_ptr<SerialPort> port_;
    QElapsedTimer clock_;
};

} // namespace

class BusPtyTest : public QObject
{
    Q_OBJECT

private slots:
    void pollsThenGivesUpOnSilence_data()
    {
        QTest::addColumn<BusMode>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("QBRA") << BusMode::QBRA << "QBRA";
        QTest::newRow("Valtor") << BusMode::Valtor << "VALTOR";
    }
    void pollsThenGivesUpOnSilence()
    {
        QFETCH(BusMode, mode);
        QFETCH(QString, name);
        App().Language = "EN";
        App().LogMessages = false;
        App()._ShowLog_Action();
        RecordingServices services;
        SimBoard board(mode, {5, false}); // outlives the device thread that feeds it
        PtyDevice device;
        QVERIFY(device.isValid());
        auto noting = std::make_unique<NotingPort>(device.createPort());
        NotingPort *port = noting.get();
        windowMain window(std::move(noting));
        window.AdvancedMode();
        window.checkQBRA->setChecked(true);
        window.checkValtor->setChecked(mode == BusMode::Valtor);
        window.textQBRA->setText("5");
        window.timerDevListUpdate_Action();
        window.popupDevices->setCurrentIndex(0);

        device.answerFromThread([&board](const QByteArray &bytes) { return board.take(bytes); });
        window.buttonConnect_Action();
        QVERIFY(services.boxes.isEmpty());
        QCOMPARE(window.ConnectionStatus, windowMain::linkConnecting);

        // A device message comes through the board and the window queues a request.
        QTRY_COMPARE_WITH_TIMEOUT(window.ConnectionStatus, windowMain::linkConnected, 3000);
        device.locked([&board] { board.sendFromDevice(2, 20, {6, 2, 1}); });
        QTRY_COMPARE_WITH_TIMEOUT(window.inKRVmessage.Command, uint8_t(20), 3000);
        QCOMPARE(window.inKRVmessage.Address, uint8_t(2));
        QCOMPARE(window.inKRVmessage.Length, uint8_t(3));
        window.link().SendKRVmessage(2, 36, 1, DataBytes{10});
        const auto requestSeen = [&] {
            return device.locked([&board] {
                for (const SimBoard::Frame &f : board.frames)
                    if (!f.poll && f.request.Command == 36 && f.request.Data[0] == 10)
                        return true;
                return false;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(requestSeen(), 3000);

        // Silence.
        device.locked([&board] { board.answering = false; });
        QTRY_COMPARE_WITH_TIMEOUT(services.boxes.size(), 1, 5000);
        QCOMPARE(services.boxes.first(), "No response from " + name);
        QCOMPARE(window.ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!window.serialComm->isOpen());

        const QList<SimBoard::Frame> frames = device.locked([&board] { return board.frames; });
        QByteArray wire;
        QList<qint64> frameWrittenAt;
        for (const SimBoard::Frame &f : frames) {
            frameWrittenAt << port->writtenAt.value(wire.size());
            wire += f.wire;
        }
        QCOMPARE(wire, port->written); // the board read every byte, in whole frames
        const qsizetype n = frames.size();
        QVERIFY(n >= 4);
        for (qsizetype i = n - 3; i < n; ++i) {
            QCOMPARE(frames[i].wire, frames[n - 4].wire); // the same frame, the same toggle
            QVERIFY2(frameWrittenAt[i] - frameWrittenAt[i - 1] >= 50,
                     "a pause between transmissions, not an immediate resend");
        }
        const QString log = windowLog::existing()->shownText();
        const QString retransmits = "(COM) " + name + " Retransmit1\n(COM) " + name + " Retransmit2\n(COM) " + name
                                    + " Retransmit3\n(COM) Disconnected\n";
        QVERIFY2(log.endsWith(retransmits), qPrintable(log.right(200)));
        windowLog::existing()->close();
    }
};

ORVANEL_TEST_MAIN(BusPtyTest)
#include "tst_buslink_pty.moc"
