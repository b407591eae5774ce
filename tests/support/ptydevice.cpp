#include "ptydevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The serial port locks its device with a lock file named after it. Another
// process that just closed a pseudo-terminal of the same number may not have
// removed its lock yet (it closes the device first); on a busy machine that can
// take long enough for the program's open to fail. Only a terminal the port can
// open now is handed out.
bool portCanOpen(const QString &path)
{
    const std::unique_ptr<SerialPort> probe = createSystemSerialPort([path] { return QStringList{path}; });
    if (!probe->open(path, 19200, 8, 0))
        return false;
    probe->close();
    return true;
}

} // namespace

PtyDevice::PtyDevice()
{
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B19200);
    cfsetospeed(&raw, B19200);
    // Refused terminals stay open until a good one is found, so that the
    // next one has another number.
    std::vector<std::pair<int, int>> refused;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[256] = {};
        int master = -1, slave = -1;
        if (openpty(&master, &slave, name, &raw, nullptr) != 0)
            break;
        if (portCanOpen(QString::fromLocal8Bit(name))) {
            master_ = master;
            slave_ = slave;
            slavePath_ = QString::fromLocal8Bit(name);
            break;
        }
        refused.emplace_back(master, slave);
    }
    for (const auto &[master, slave] : refused) {
        ::close(master);
        ::close(slave);
    }
    if (master_ < 0)
        return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
}

PtyDevice::~PtyDevice()
{
    closeMaster();
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyDevice::drain()
{
    if (master_ < 0)
        return;
    char buffer[512];
    QByteArray chunk;
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            chunk.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (chunk.isEmpty())
        return;
    if (onReceive)
        onReceive(chunk);
    else
        received_.append(chunk);
}

bool PtyDevice::write(const QByteArray &bytes)
{
    const std::lock_guard<std::mutex> lock(deviceMutex_);
    return writeUnlocked(bytes);
}

bool PtyDevice::writeUnlocked(const QByteArray &bytes)
{
    if (master_ < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

int PtyDevice::waitingForProgram() const
{
    int count = 0;
    if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &count) != 0)
        return -1;
    return count;
}

QByteArray PtyDevice::readAvailable()
{
    drain();
    QByteArray out;
    out.swap(received_);
    return out;
}

QByteArray PtyDevice::waitForBytes(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (received_.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        drain();
    }
    return readAvailable();
}

void PtyDevice::answerFromThread(std::function<QByteArray(const QByteArray &)> answer)
{
    if (master_ < 0 || answering_.joinable())
        return;
    notifier_.reset(); // the thread reads the master side from now on
    answering_ = std::thread([this, answer = std::move(answer)] {
        char buffer[512];
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            // The timeout only bounds how long a stop waits.
            const int ready = ::poll(&fd, 1, 20);
            const ssize_t n = ready > 0 && (fd.revents & POLLIN) ? ::read(master_, buffer, sizeof buffer) : 0;
            if (n <= 0) {
                if (ready > 0) // a hang-up or an error, not data: do not spin on it
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const std::lock_guard<std::mutex> lock(deviceMutex_);
            const QByteArray reply = answer(QByteArray(buffer, n));
            if (!reply.isEmpty())
                writeUnlocked(reply);
        }
    });
}

void PtyDevice::stopAnswering()
{
    if (!answering_.joinable())
        return;
    stop_ = true;
    answering_.join();
}

void PtyDevice::closeMaster()
{
    stopAnswering();
    notifier_.reset();
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    // Our own slave descriptor would keep the line alive for the program.
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
}

std::unique_ptr<SerialPort> PtyDevice::createPort() const
{
    const QString path = slavePath_;
    return createSystemSerialPort([path] { return QStringList{path}; });
}
