#pragma once
// The built programs the history's tests start: from the environment the test list gives,
// else from the build folder.

#include <QString>

inline QString BuiltProgram(const char* env, const QString& fallback) {
    const QString set = qEnvironmentVariable(env);
    return set.isEmpty() ? fallback : set;
}

inline QString HistoryProbe() {
    return BuiltProgram("VELMORA_HISTORY_PROBE", VELMORA_BINARY_DIR "/tests/velmora-history-probe");
}

inline QString VelmoraTool() {
    const QString dir = BuiltProgram("VELMORA_TOOLS_DIR", VELMORA_BINARY_DIR "/tools");
    return dir + "/velmora-tool";
}
