/*
 * Words the warning for a printer that would refuse or hold a job.
 */
#include "framework/print_job.h"

std::string PrinterStateWarning(const std::string& printerName, const PrinterState& state) {
    const std::string reason = state.message.empty() ? "" : " (" + state.message + ")";
    std::string text;
    // Refusal is tested first: a printer both refusing and stopped would never queue the job, so
    // promising a wait would mislead.
    if (!state.acceptingJobs)
        text = "The printer " + printerName + " does not accept jobs" + reason +
               "; it will refuse this one.";
    else if (state.stopped)
        text = "The printer " + printerName + " is stopped" + reason +
               "; the job waits in its queue until the printer is started again.";
    else
        return {};
    return text + "\n\nPrint anyway?";
}
