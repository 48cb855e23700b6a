/*
 * Builds one run entry in memory, choosing its varying fields by remainders of n, so a test can
 * work out which runs share a day, method, river name or verdict.
 */
#pragma once
// Runs as the program records them, for the history's tests: a realistic sample list (three
// standards, a blank, replicated samples) with results, made distinct by a number.

#include <string>

#include "history/history_record.h"

inline history::RunEntry SampleRun(int n, const std::string& tag = "bench") {
    history::RunEntry run;
    run.id = history::NewKey();
    // Day 01 to 03 and minute 10 to 59 keep two digits for n from 0 up, so the texts sort as
    // times, though not in order of n: 2 gives 03T10:12, 3 gives 01T10:13.
    run.recordedAt =
        "2027-01-0" + std::to_string(1 + n % 3) + "T10:" + std::to_string(10 + n % 50) + ":00.000Z";
    run.savedAt = run.recordedAt;
    run.operatorName = "chemist";
    run.host = "bench-3";
    run.path = "/data/" + tag + "/run" + std::to_string(n) + ".fia";
    run.sha256 = std::string(64, 'a');
    run.instrument = "usb-potentiostat";
    run.port = "/dev/ttyACM0";
    run.firmware = "10V_microAmpV0.2 FW0.1.0";
    run.method = n % 2 ? "Nitrite" : "Ascorbic acid";
    run.unit = "mg/L";
    run.parameters = R"({"nameText":"Nitrite","period":0.1})";
    run.quantification = R"({"model":"linear"})";
    run.curve = R"({"coefficients":[1e-9,2.5e-8],"r2":0.9991})";
    run.accepted = n % 5 != 0;
    const char* names[] = {"S1", "S2", "S3", "Blank"};
    for (int i = 0; i < 4; ++i)
        run.samples.push_back({names[i], i < 3 ? "standard" : "blank",
                               i < 3 ? std::optional<double>(0.5 * (i + 1)) : 0.0, false});
    // Both rows bear one name, as replicates; only the first can have its flag set.
    run.samples.push_back({"River " + std::to_string(n % 7), "sample", std::nullopt, n % 11 == 0});
    run.samples.push_back({"River " + std::to_string(n % 7), "sample", std::nullopt, false});
    // Results follow the sample order, so indexes 4 and 5 are the river rows: n = 3 gives both
    // 0.6, and the second the note.
    for (std::size_t i = 0; i < run.samples.size(); ++i)
        run.results.push_back({run.samples[i].name,
                               1.25e-8 * static_cast<double>(i + 1) + 1e-12 * n,
                               i >= 4 ? std::optional<double>(0.1 * n + 0.3) : std::nullopt,
                               i == 5 && n % 3 == 0 ? "below LOQ" : ""});
    return run;
}
