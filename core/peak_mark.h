#pragma once
// A peak as the graph marks it: its number above its top, and its baseline from the valley
// before its rise to the valley after its return. Currents are as drawn (the current shift
// already added), so every view maps them with a shift of 0.

struct PeakMark {
    int number = 0;       // 1 for the first peak of the run, as in the peak table
    double time = 0;      // seconds: the peak's time
    double height = 0;    // amperes: its height
    double startTime = 0; // the baseline's ends
    double startCurrent = 0;
    double endTime = 0;
    double endCurrent = 0;
};
