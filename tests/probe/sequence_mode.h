#pragma once
// The run probe's sequence mode (VELMORA_RUN_PROBE_SEQUENCE="INTERVAL DELAY"): Work >
// Sequence... chosen from the menu bar, the dialog answered as an operator answers it, and
// what the sequence does said on standard output.

#include <string>

class MainWindow;
class QtWindowHost;

struct SequenceModeFigures {
    std::string interval, startDelay; // typed as they stand
};

// "INTERVAL DELAY" as two words into `figures`; false when the text is not two words.
bool ReadSequenceModeFigures(const std::string& text, SequenceModeFigures& figures);

// Says "injection ROW NAME T" for each injection the sequence makes (ROW counted from 1, as
// the injections file counts them; T the run's seconds, to the last bit) and "ended" when the
// run has ended; then "saved FILE N" with the file the program saved the run in by itself
// (its results at the end) and its points, or "unsaved N" when it did not save it.
void FollowSequenceMode(MainWindow& program);

// Chooses Work > Sequence... and answers its dialog: the interval into edit 101, the start
// delay into edit 104, "results at the end" (107) with its PDF (110) where the dialog has
// them, and OK. Says "running" when the run has started, else "refused: TEXT" with the text
// of the box it was refused with.
void StartSequence(QtWindowHost& window, MainWindow& program, const SequenceModeFigures& figures);
