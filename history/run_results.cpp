/*
 * Copies a finished quantification into a run record: one result per injection, the curve with its
 * figures as JSON text, the verdict, the settings and the unit. Figures that could not be computed
 * stay empty instead of becoming zero.
 */
#include "history/run_results.h"

#include <nlohmann/json.hpp>

#include "quantification/quantification_sidecar.h"

namespace history {

namespace {

// An absent figure becomes JSON null, so the key is still present for a reader.
nlohmann::json Number(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

} // namespace

void AddQuantification(RunEntry& run, const quantification::Quantification& q) {
    using namespace quantification;
    // Starting from an empty list lets a second call replace the results instead of adding to
    // them.
    run.results.clear();
    // Each injection keeps its place in the list: one without a row gets an empty name, and one
    // not measured gets no response.
    for (const InjectionResult& i : q.injections)
        run.results.push_back({i.row ? i.name : std::string(),
                               i.measured ? std::optional<double>(i.response) : std::nullopt,
                               i.found, i.flag});
    const CalibrationFit& fit = q.fit;
    nlohmann::json errors = nlohmann::json::array();
    for (const auto& e : fit.stdErrors)
        errors.push_back(Number(e));
    run.curve =
        nlohmann::json{{"model", ModelName(fit.model)},
                       {"weighting", WeightingName(fit.weighting)},
                       {"coefficients", fit.coefficients},
                       {"std_errors", errors},
                       {"r2", Number(fit.r2)},
                       {"syx", Number(fit.syx)},
                       {"lod", Number(fit.lod)},
                       {"loq", Number(fit.loq)},
                       {"lodMethod", LodMethodName(q.lodMethod)},
                       {"lack_of_fit_p", Number(fit.lackOfFitP)},
                       {"n", fit.n},
                       {"valid", fit.valid},
                       {"reason", fit.valid ? nlohmann::json() : nlohmann::json(fit.reason)},
                       {"rejections", q.rejections},
                       {"warnings", q.warnings}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A run without standards has no curve to accept or refuse.
    run.accepted = fit.n > 0 ? std::optional<bool>(q.accepted) : std::nullopt;
    // Settings and unit overwrite whatever RunFromFile took from the sidecars, so the record shows
    // what this quantification really used.
    run.quantification = SettingsText(q.settings);
    run.unit = q.unit;
}

} // namespace history
