#include "measurement/potential_reach.h"

#include <cmath>

namespace run {

namespace {
// A potential typed as exactly the limit ("2.5 V") must not fail it by the rounding of the
// stored reals.
constexpr double limitTolerance = 1e-9;

bool Within(double magnitude, double limit) {
    return magnitude <= limit * (1.0 + limitTolerance);
}
} // namespace

bool PotentialWithinReach(Instruments& instruments, const CalibrationTable& calibration,
                          double volts) {
    if (!std::isfinite(volts))
        return false;
    if (!Within(std::fabs(volts), instruments.Norb().NorbMaxPotential().value()))
        return false;
    const auto rangeVolts = Real6::fromDouble(volts * rangeHeadroom);
    if (!rangeVolts)
        return false;
    DacModule& dac = instruments.Dac();
    // The range the run will choose; the module gives its largest one when none covers.
    const std::uint8_t range = dac.DacRangeFor(*rangeVolts);
    const double limit = dac.DacRangeLimit(range).value();
    if (!Within(std::fabs(rangeVolts->value()), limit))
        return false;
    const double output = CalibratedPotential(calibration, volts, range);
    return std::isfinite(output) && Within(std::fabs(output), limit);
}

} // namespace run
