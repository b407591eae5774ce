#pragma once

#include "link/serialport.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QSocketNotifier;

// A pseudo-terminal pair standing in for a serial device. The program opens the
// slave side (slavePath) through the real QSerialPort; the test plays the
// device on the master side.
class PtyDevice
{
public:
    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    bool isValid() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }

    // Sends bytes to the program.
    bool write(const QByteArray &bytes);
    // Bytes sent to the program that the line still holds for it: all it
    // keeps while the program's port is closed. -1 when it cannot tell.
    int waitingForProgram() const;
    // What the program has written and nobody has taken yet (without waiting).
    QByteArray readAvailable();
    // Runs the event loop until `count` bytes from the program have arrived or
    // `timeoutMs` has passed; returns what arrived (and takes it).
    QByteArray waitForBytes(int count, int timeoutMs = 3000);

    // Called from the event loop with each chunk the program writes. While set,
    // bytes go to it instead of being kept for readAvailable/waitForBytes.
    std::function<void(const QByteArray &)> onReceive;

    // Plays the device from a thread of its own: every chunk the program writes
    // goes to `answer`, and what it returns goes back at once. A real device
    // answers while the program is busy (painting a window for the first time,
    // or short of processor time); one answering from the program's own event
    // loop would answer late and trip the program's reply watchdogs. While it
    // runs, the test reaches the simulated device's state only inside locked().
    void answerFromThread(std::function<QByteArray(const QByteArray &)> answer);

    template <typename F>
    auto locked(F &&f)
    {
        const std::lock_guard<std::mutex> lock(deviceMutex_);
        return f();
    }

    // Closes the device side: the program's port sees its device gone.
    void closeMaster();

    // A real QSerialPort-based port whose device list is this pseudo-terminal.
    std::unique_ptr<SerialPort> createPort() const;

private:
    void drain();
    bool writeUnlocked(const QByteArray &bytes);
    void stopAnswering();

    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QByteArray received_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::mutex deviceMutex_;
    std::atomic<bool> stop_{false};
    std::thread answering_;
};
