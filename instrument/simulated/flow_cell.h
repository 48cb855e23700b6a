#pragma once
// The flow-injection cell of the simulated rig: the current through the working electrode
// as a function of time and of the potential applied across the connected electrodes.
//
// A carrier stream passes the electrode; a sample plug injected upstream reaches it after
// a transport delay, and the oxidation current of the plug's analyte rises within about a
// second and tails off over several seconds as the plug disperses. Injections come on a
// schedule (every 30 s by default, on the system's monotonic clock, so every program sees
// them at the same moments) and on request, or as a list of known concentrations. Their heights
// follow a repeating series of standards, 1, 2, 5 and 10 concentration units, times a sigmoidal
// voltammetric wave of the potential: nothing well below the half-wave potential, the full limiting
// current well above it. Beneath the peaks lies a small background current that grows with the
// potential and a slow baseline drift. White noise belongs to the converter, not here.
//
// Figures for the program's defaults (100 mV, current axis -1 to 1 uA): the half-wave
// potential is 50 mV, so the wave stands at 88 %, and the standard 10 gives about 0.79 uA.

#include <cstdint>
#include <optional>
#include <vector>

namespace cell {

constexpr double transportDelaySeconds = 1.0;
constexpr double riseSeconds = 0.4;  // time constant of the plug's front
constexpr double decaySeconds = 3.0; // time constant of the dispersed tail
// After this long a peak has fallen below a millionth of its height and is skipped.
constexpr double peakLifetimeSeconds = 40.0;

constexpr double halfWavePotential = 0.050; // volts
constexpr double waveSlope = 0.025;         // volts per e-fold
constexpr double limitingAmperesPerUnit = 0.09e-6;
constexpr double standards[] = {1.0, 2.0, 5.0, 10.0};

constexpr double backgroundAmperes = 20e-9;
constexpr double backgroundAmperesPerVolt = 30e-9;
constexpr double driftAmperes = 10e-9; // amplitude of the slower of two drift waves
// Injections of a list of known concentrations carry each its own small error of the
// injected amount, as a sample loop does: a relative standard deviation of 0.5 %.
constexpr double injectionRepeatability = 0.005;

} // namespace cell

class FlowCell {
public:
    // The seed sets the phases of the baseline drift.
    explicit FlowCell(std::uint64_t seed);

    // Seconds between scheduled injections; 0 for none. Scheduled injection k falls at
    // k x period on the clock and carries standard k mod 4 of the series.
    void SetSchedule(double periodSeconds) { schedule_ = periodSeconds; }
    double schedule() const { return schedule_; }
    // In place of the repeating standards: injection j of `concentrations` at start + j x
    // period, and none after the last (an empty list brings the standards back).
    void SetSeries(double start, std::vector<double> concentrations);
    // The amount injection j of the list actually carried, relative to its nominal one.
    double SeriesAmount(std::size_t j) const;
    // The fraction of its response that the matrix of injection j of the list leaves (a
    // sample whose matrix slows the analyte's transport to the electrode or binds part of
    // it): 1 for every injection beyond `factors`, and for all of them when it is empty.
    void SetMatrix(std::vector<double> factors) { matrix_ = std::move(factors); }
    double Matrix(std::size_t j) const { return j < matrix_.size() ? matrix_[j] : 1.0; }
    // The electrode's sensitivity relative to its own when freshly polished (a fouled
    // electrode gives less, 0.8 for a fifth less): every peak's current scales with it.
    void SetSensitivity(double factor) { sensitivity_ = factor; }
    double sensitivity() const { return sensitivity_; }
    // An injection at `time` of the series' next requested standard, or of `concentration`
    // (from the autosampler's tray), which carries the loop's repeatability as a series does.
    void Inject(double time, std::optional<double> concentration = std::nullopt);

    // Amperes at `time` with `volts` across the electrodes.
    double Current(double time, double volts) const;
    // The parts of it, for tests and for status texts.
    double Baseline(double time, double volts) const;
    // In concentration units times the peak shape, each of the list's injections times its
    // matrix factor.
    double Peaks(double time) const;

    // 0 before the plug arrives, rising to 1 at its maximum and tailing off after it.
    static double PeakShape(double secondsSinceInjection);
    // The seconds after injection at which PeakShape is 1.
    static double PeakMaximumSeconds();
    // The fraction of the limiting current at a potential.
    static double Wave(double volts);

private:
    struct Injection {
        double time;
        double standard;
    };
    double schedule_ = 30.0;
    std::vector<double> series_;
    std::vector<double> amounts_; // SeriesAmount of each
    std::vector<double> matrix_;
    double sensitivity_ = 1.0;
    double seriesStart_ = 0;
    std::uint64_t seed_ = 0;
    std::vector<Injection> requested_;
    std::uint64_t requestCount_ = 0;
    std::uint64_t trayCount_ = 0; // injections of given concentrations, for their amounts
    double driftPhase1_ = 0;
    double driftPhase2_ = 0;
};
