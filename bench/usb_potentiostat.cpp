// The USB potentiostat driver's pace on the emulated device: conversions (one getCurr
// request and its answer each) per second in the sampling step's averaging loop, over a
// pseudo-terminal. A real device adds its USB frames (1 ms for a full-speed device) to each.
#include "instrument/usb_potentiostat/usb_potentiostat.h"
#include "instrument/device_instruments.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Emulator {
    QTemporaryDir folder;
    QProcess process;
    std::string port;

    Emulator() {
        qputenv("VELMORA_SIM_DIR", folder.path().toLocal8Bit());
        process.start(QCoreApplication::applicationDirPath() + "/../tools/velmora-sim",
                      {"usb-potentiostat", "--link", folder.filePath("ttyEMU0")});
        if (process.waitForReadyRead(10000))
            port = QString::fromLocal8Bit(process.readLine()).trimmed().mid(5).toStdString();
    }
    ~Emulator() {
        process.write("quit\n");
        process.waitForFinished(5000);
    }
};

void BM_Conversions(benchmark::State& state) {
    Emulator emulator;
    DeviceInstruments device(std::make_unique<usbpot::UsbPotentiostat>(emulator.port));
    device.NorbSetOwner("bench");
    device.NorbSelectRange(0);
    for (auto _ : state) {
        device.AdcStartConversion();
        benchmark::DoNotOptimize(device.AdcReadRaw());
    }
    if (!device.AdcReady())
        state.SkipWithError("the device stopped answering");
    state.SetItemsProcessed(state.iterations());
    device.NorbSetOwner("");
}
BENCHMARK(BM_Conversions)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
