#pragma once
// Command numbers of the main window's menu and keys, ids of its tool buttons and status
// fields. The numbers are those of the menu resource (resources/MENU_1.menu) and of the key
// table (resources/MAIN_ACCEL.accel); a tool button has the number of the command it stands
// for.

namespace cmd {
// File
constexpr int New = 101;
constexpr int Open = 102;
constexpr int Save = 103;
constexpr int SaveAs = 104;
constexpr int PageSetup = 105;
constexpr int Print = 106;
constexpr int Report = 107;
constexpr int ConfigWrite = 108;
constexpr int Exit = 109;
// Work (the tool buttons 201-205 carry the same numbers)
constexpr int Run = 201;
constexpr int Pause = 202;
constexpr int Stop = 203;
constexpr int Measurement = 204;
constexpr int Description = 205;
constexpr int Quantification = 206; // after the menu's own items, with a separator
constexpr int PeakTable = 207;      // the live peak table (no tool button)
constexpr int History = 208;        // the run history's window, after Quantification
constexpr int Sequence = 209;       // the program injects the sample list
// Range
constexpr int TimeAxis = 301;
constexpr int CurrentAxis = 302;
constexpr int Potential = 303;
constexpr int CurrentShift = 304;
constexpr int Damping = 305;
constexpr int Period = 306;
// Options: 399 + number of electrodes
constexpr int Electrodes2 = 401;
constexpr int Electrodes3 = 402;
constexpr int Electrodes4 = 403;
constexpr int ElectrodeOffOnPause = 404;
constexpr int StopAtMaxTime = 405;
constexpr int ScrollTimeAxis = 406; // the graph's options kept in velmora.ini
constexpr int PeakMarkers = 407;
constexpr int InjectionTicks = 408; // a tick for each injection of a sequence
// Methods: method k is command 519 - k
constexpr int InsertMethod = 501;
constexpr int DeleteMethod = 502;
constexpr int FirstMethod = 519; // method 0
constexpr int LastMethod = 510;  // method 9
// Setup
constexpr int PotentialCalibration = 601;
constexpr int CurrentCalibration = 602;
constexpr int AdcSetup = 603;
constexpr int GraphSetup = 604;
constexpr int InstrumentSetup = 605;
constexpr int InjectorSetup = 606; // after the menu's own items
// Help
constexpr int HelpIndex = 701;
constexpr int ModuleInfo = 702;
constexpr int About = 703;

constexpr int ElectrodeItem(int electrodes) {
    return 399 + electrodes;
}
constexpr int MethodItem(int index) {
    return FirstMethod - index;
}
} // namespace cmd

// The text fields of the status strip.
namespace status {
constexpr int Activity = 901;  // "Measuring", "   Pause", ...
constexpr int Potential = 902; // the working potential text
constexpr int Time = 903;      // time of the latest sample or of the sample at the cursor
constexpr int Current = 904;   // its current, with the shift
constexpr int Points = 905;    // number of points, or index at the cursor
constexpr int Charge = 906;    // charge between the two graph marks
// The instrument in use and its port, right of the charge within its frame.
constexpr int Instrument = 910;
// The latest notice the program gave on its own (run journal trouble), in the charge
// field's frame to the right of the charge; made when the first notice comes.
constexpr int Notice = 907;
} // namespace status
