#pragma once
// One sample of a run: time since the run's time zero (seconds) and the calibrated current
// (amperes) without the current shift. Created by the sampling step, never changed.

#include "core/real6.h"

struct DataPoint {
    Real6 time;
    Real6 current;
};
