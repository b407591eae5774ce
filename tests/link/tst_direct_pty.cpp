// End to end over a pseudo-terminal: the real QSerialPort on the program's
// side, a small simulated controller on the other.
#include "app/windowmain.h"
#include "link/direct.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "testmain.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

class DirectPtyTest : public QObject
{
    Q_OBJECT

    // Advanced mode, so that the connect opens no controller window; then the
    // one device listed is selected and Connect pressed.
    void connectWindow(windowMain &window)
    {
        window.AdvancedMode();
        // The device list is refreshed by calling its timer action directly, so the
        // pseudo-terminal is listed before it is selected.
        window.timerDevListUpdate_Action();
        QCOMPARE(window.popupDevices->count(), 1);
        window.popupDevices->setCurrentIndex(0);
        QVERIFY(window.buttonConnect->isEnabled());
        window.buttonConnect_Action();
    }

private slots:
    // Logging is switched off for every test in the class.
    void initTestCase() { App().LogMessages = false; }

    void exchangesFramesWithSimulatedController()
    {
        RecordingServices services;
        PtyDevice device;
        QVERIFY(device.isValid());
        windowMain window(device.createPort());
        connectWindow(window);
        // No message box was shown while connecting.
        QCOMPARE(services.boxes, QStringList());
        QCOMPARE(window.ConnectionStatus, windowMain::linkConnected);
        QVERIFY(window.serialComm->isOpen());

        // The simulated controller answers every version request (20) with
        // its version reply, split over two writes.
        DirectReceiver deviceSide;
        // Runs on every chunk the program writes. The receiver keeps its state across chunks, and
        // each reply is written in two pieces, so the program must assemble one frame from parts
        // that can arrive separately.
        device.onReceive = [&](const QByteArray &bytes) {
            for (char c : bytes) {
                if (auto message = deviceSide.push(static_cast<uint8_t>(c)); message && message->Command == 20) {
                    const QByteArray reply = DirectFrame::build(message->Address, 20, 3, DataBytes{6, 2, 1});
                    device.write(reply.left(2));
                    device.write(reply.mid(2));
                }
            }
        };

        // The simulated reply echoes the request's address, so the window's message must carry 3.
        window.link().SendKRVmessage(3, 20, 0, DataBytes{});
        // Waits up to 3000 ms for the reply to cross the pseudo-terminal and complete in the
        // window's receiver.
        QTRY_COMPARE_WITH_TIMEOUT(window.inKRVmessage.Command, uint8_t(20), 3000);
        QCOMPARE(window.inKRVmessage.Address, uint8_t(3));
        QCOMPARE(window.inKRVmessage.Length, uint8_t(3));
        QCOMPARE(window.inKRVmessage.Data[0], uint8_t(6));
        QCOMPARE(window.inKRVmessage.Data[1], uint8_t(2));
        QCOMPARE(window.inKRVmessage.Data[2], uint8_t(1));
        // After a whole frame, the window's receive state is back at 0.
        QCOMPARE(window.inKRVstate, uint8_t(0));

        // Pressing Connect while connected disconnects and closes the port.
        window.buttonConnect_Action();
        QCOMPARE(window.ConnectionStatus, windowMain::linkDisconnected);
        QVERIFY(!window.serialComm->isOpen());
    }

    void writesDirectFrameBytesOnTheLine()
    {
        RecordingServices services;
        PtyDevice device;
        QVERIFY(device.isValid());
        windowMain window(device.createPort());
        connectWindow(window);
        QCOMPARE(window.ConnectionStatus, windowMain::linkConnected);
        window.link().SendKRVmessage(1, 5, 2, DataBytes{1, 10});
        // Expected bytes are start byte 0xC1, command 5, length 2, data 1 and 10, and checksum
        // 0x4D.
        QCOMPARE(device.waitForBytes(6), QByteArray::fromHex("c10502010a4d"));
    }

    // The line keeps what the device wrote while the port was closed; the
    // next connection drops it and takes what comes after its open.
    void bytesWrittenWhileClosedAreDropped()
    {
        RecordingServices services;
        PtyDevice device;
        QVERIFY(device.isValid());
        windowMain window(device.createPort());
        QList<uint8_t> handed;
        connect(&window.link(), &DeviceLink::messageReceived, this,
                [&](const structKRVmessage &m) { handed << m.Command; });
        connectWindow(window);
        // Disconnects again before the device writes anything.
        window.buttonConnect_Action();
        QCOMPARE(window.ConnectionStatus, windowMain::linkDisconnected);

        const QByteArray late = DirectFrame::build(1, 90, 1, DataBytes{3});
        QVERIFY(device.write(late));
        // Waits until the line holds every byte of the frame unread, so the next open finds them
        // waiting.
        QTRY_COMPARE_WITH_TIMEOUT(device.waitingForProgram(), int(late.size()), 3000);
        connectWindow(window);
        QCOMPARE(window.ConnectionStatus, windowMain::linkConnected);
        QVERIFY(device.write(DirectFrame::build(1, 20, 3, DataBytes{6, 3, 0})));
        QTRY_VERIFY_WITH_TIMEOUT(handed.contains(20), 3000);
        // Only the command 20 frame written after the open is handed on; the command 90 frame is
        // dropped.
        QCOMPARE(handed, QList<uint8_t>{20});
        QCOMPARE(services.boxes, QStringList());
    }

    void deviceGoneEndsTheLink()
    {
        RecordingServices services;
        PtyDevice device;
        QVERIFY(device.isValid());
        windowMain window(device.createPort());
        connectWindow(window);
        QCOMPARE(window.ConnectionStatus, windowMain::linkConnected);

        // Closing the master side takes the device away from under the open port.
        device.closeMaster();
        QTRY_COMPARE_WITH_TIMEOUT(window.ConnectionStatus, windowMain::linkDisconnected, 3000);
        QVERIFY(!window.serialComm->isOpen());
        // The window is back in its disconnected state: the button reads Connect, the device popup
        // is enabled and the device-list timer runs again.
        QCOMPARE(window.buttonConnect->text(), QString("Connect"));
        QVERIFY(window.popupDevices->isEnabled());
        QVERIFY(window.timerDevListUpdate->isActive());
    }
};

ORVANEL_TEST_MAIN(DirectPtyTest)
#include "tst_direct_pty.moc"
