// At full line rate: a simulated controller writes one status message (code
// 10) at a time, 274 a second, the most 19200 baud carries, through a
// pseudo-terminal to the real serial port. The program runs its main window,
// controller window 1 and the log window on it, with the bridge standing,
// turning, or its position changing with every message; a bare QSerialPort
// reader (this program started again with --bare-reader) reads the same stream
// on a second pseudo-terminal at the same time, as the yardstick.
//
// Reported: CPU seconds per wall second of the program (the writer's own time
// taken off) and of the bare reader, their ratio, and the memory growth per
// 10,000 log lines (resident and heap), with every line kept.
//
//   build/bench/bench_linerate [--soak_seconds=N] [benchmark flags]
#include "app/windowlog.h"
#include "app/windowmain.h"
#include "benchapp.h"
#include "controller/windowkrv.h"
#include "ptydevice.h"
#include "recordingservices.h"
#include "simcontroller.h"
#include "ui/logview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSerialPort>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kFramesPerSecond = 274;
constexpr double kWarmUpSeconds = 2.0;
double soakSeconds = 15.0;

double cpuSecondsOfProcess()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double cpuSecondsOfThread()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

void runEventsFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

template<typename Done>
bool runEventsUntil(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

enum class Motion { Standing, Turning, EveryMessage };

// The status messages of a bridge standing at track 12, of one turning
// clockwise that passes a track twice a second, or of one whose position
// changes with every message (the most the text fields can be asked to show).
QList<QByteArray> statusFrames(Motion motion)
{
    QList<QByteArray> frames;
    switch (motion) {
    case Motion::Standing:
        frames << SimController::frame(1, 10, {0, 12, 0});
        break;
    case Motion::Turning:
        for (int i = 0; i < 48 * kFramesPerSecond / 2; ++i)
            frames << SimController::frame(1, 10, {1, uint8_t(1 + (i / (kFramesPerSecond / 2)) % 48), 0});
        break;
    case Motion::EveryMessage:
        for (int i = 0; i < 48; ++i)
            frames << SimController::frame(1, 10, {1, uint8_t(1 + i), 0});
        break;
    }
    return frames;
}

// Writes one frame per write, paced to absolute deadlines, to every device.
class LineWriter
{
public:
    LineWriter(QList<PtyDevice *> devices, QList<QByteArray> frames, double seconds)
        : thread_([this, devices, frames = std::move(frames), seconds] {
              const long period = 1'000'000'000L / kFramesPerSecond;
              timespec next{};
              clock_gettime(CLOCK_MONOTONIC, &next);
              const long total = long(seconds * kFramesPerSecond);
              for (long k = 0; k < total && !stop_; ++k) {
                  next.tv_nsec += period;
                  while (next.tv_nsec >= 1'000'000'000L) {
                      next.tv_nsec -= 1'000'000'000L;
                      ++next.tv_sec;
                  }
                  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
                  for (PtyDevice *device : devices)
                      device->write(frames[k % frames.size()]);
                  written_ = k + 1;
              }
              cpu_ = cpuSecondsOfThread();
          })
    {
    }
    ~LineWriter() { finish(); }
    void finish()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    long written() const { return written_; }
    double cpu() const { return cpu_; }
    void stop() { stop_ = true; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> written_{0};
    std::atomic<double> cpu_{0.0};
    std::thread thread_;
};

void BM_LineRateSoak(benchmark::State &state)
{
    Orvanel &app = benchApplication();
    app.Language = QStringLiteral("EN");
    const auto motion = static_cast<Motion>(state.range(0));
    for (auto _ : state) {
        RecordingServices services;
        PtyDevice device, bareDevice;
        if (!device.isValid() || !bareDevice.isValid()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        SimController sim(1);
        sim.scriptHandshake(6, 3, 1, 4, 12);
        device.onReceive = [&](const QByteArray &bytes) { device.write(sim.feed(bytes)); };

        auto main = std::make_unique<windowMain>(device.createPort());
        main->show();
        main->timerDevListUpdate_Action();
        main->popupDevices->setCurrentIndex(0);
        main->buttonConnect_Action();
        if (!runEventsUntil([&] { return main->KRVwindow[1] && main->KRVwindow[1]->ConnectionStatus
                                                                  == windowKRV::connConnected; },
                            5000)) {
            state.SkipWithError("controller window did not connect");
            return;
        }
        app._ShowLog_Action();
        windowLog *log = windowLog::existing();
        // From here the program only listens.
        device.onReceive = [](const QByteArray &) {};

        QProcess bare;
        bare.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--bare-reader"), bareDevice.slavePath(),
                    QString::number(kWarmUpSeconds), QString::number(soakSeconds)});
        if (!bare.waitForReadyRead(5000)) {
            state.SkipWithError("bare reader did not start");
            return;
        }
        bare.readAll(); // "ready"

        const qsizetype linesBefore = log->textLog->store().lineCount();
        LineWriter writer({&device, &bareDevice}, statusFrames(motion), kWarmUpSeconds + soakSeconds + 0.5);
        runEventsFor(kWarmUpSeconds);
        const double cpu0 = cpuSecondsOfProcess(), wall0 = wallSeconds(), rss0 = residentBytes();
        const double heap0 = double(mallinfo2().uordblks);
        const qsizetype lines0 = log->textLog->store().lineCount();
        runEventsFor(soakSeconds);
        const double cpu1 = cpuSecondsOfProcess(), wall1 = wallSeconds(), rss1 = residentBytes();
        const double heap1 = double(mallinfo2().uordblks);
        const qsizetype lines1 = log->textLog->store().lineCount();
        writer.finish();
        runEventsFor(0.2);

        bare.waitForFinished(int(soakSeconds * 1000) + 10000);
        const QStringList bareFigures = QString::fromLatin1(bare.readAll()).split(QLatin1Char(' '));
        const double bareCpu = bareFigures.size() >= 3 ? bareFigures[1].toDouble() : 0.0;
        const double bareWall = bareFigures.size() >= 3 ? bareFigures[2].toDouble() : 1.0;

        // The writer thread's time is the device's, not the program's; taken
        // off as a share of its whole run.
        const double writerShare = writer.cpu() * (wall1 - wall0) / (kWarmUpSeconds + soakSeconds + 0.5);
        const double programCpu = (cpu1 - cpu0 - writerShare) / (wall1 - wall0);
        const double bareCpuPerWall = bareCpu / bareWall;
        const double lines = double(lines1 - lines0);
        state.counters["cpu_per_wall"] = programCpu;
        state.counters["bare_cpu_per_wall"] = bareCpuPerWall;
        state.counters["x_bare"] = bareCpuPerWall > 0 ? programCpu / bareCpuPerWall : 0.0;
        state.counters["lines"] = lines;
        state.counters["rss_per_10k_lines_MB"] = (rss1 - rss0) / lines * 10000 / 1e6;
        state.counters["heap_per_10k_lines_MB"] = (heap1 - heap0) / lines * 10000 / 1e6;
        state.counters["rss_MB_per_minute"] = (rss1 - rss0) / (wall1 - wall0) * 60 / 1e6;
        state.counters["lost_frames"] = double(writer.written()) - double(log->textLog->store().lineCount() - linesBefore);
        state.SetLabel(motion == Motion::Standing  ? "bridge standing"
                       : motion == Motion::Turning ? "bridge turning"
                                                   : "position every message");

        log->close();
        device.onReceive = [&](const QByteArray &bytes) { device.write(sim.feed(bytes)); };
        main->buttonConnect_Action();
        runEventsUntil([&] { return main->ConnectionStatus == windowMain::linkDisconnected; }, 3000);
        main->close();
        main.reset();
        runEventsFor(0.1);
    }
}
BENCHMARK(BM_LineRateSoak)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The yardstick: a program that only reads the stream with QSerialPort.
// Prints "bare <cpu seconds> <wall seconds> <bytes>" over the measured span.
int bareReader(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double warmUp = std::atof(argv[3]), seconds = std::atof(argv[4]);
    QSerialPort port(QString::fromLocal8Bit(argv[2]));
    port.setBaudRate(19200);
    if (!port.open(QIODevice::ReadOnly))
        return 1;
    qint64 bytes = 0;
    double cpu0 = 0, wall0 = 0;
    bool started = false;
    QObject::connect(&port, &QSerialPort::readyRead, &port, [&] {
        bytes += port.readAll().size();
        if (started)
            return;
        started = true;
        QTimer::singleShot(int(warmUp * 1000), Qt::PreciseTimer, &app, [&] {
            cpu0 = cpuSecondsOfProcess();
            wall0 = wallSeconds();
            QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &app, [&] {
                std::printf("bare %.4f %.4f %lld\n", cpuSecondsOfProcess() - cpu0, wallSeconds() - wall0,
                            static_cast<long long>(bytes));
                std::fflush(stdout);
                app.quit();
            });
        });
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--bare-reader") == 0)
        return bareReader(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--soak_seconds=", 15) == 0) {
            soakSeconds = std::atof(argv[i] + 15);
            std::memmove(argv + i, argv + i + 1, sizeof(char *) * size_t(argc - i));
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
