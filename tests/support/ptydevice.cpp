#include "ptydevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyDevice::PtyDevice()
{
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B19200);
    cfsetospeed(&raw, B19200);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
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

void PtyDevice::closeMaster()
{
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
