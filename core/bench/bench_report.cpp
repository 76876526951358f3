#include "bench_report.h"

namespace bench {

std::vector<char*> MedianOfThreeArguments(char* program) {
    static char repetitions[] = "--benchmark_repetitions=3";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    return {program, repetitions, interleaving, aggregates};
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        if (r.run_type == Run::RT_Iteration)
            medians_.try_emplace(r.run_name.str(), r.GetAdjustedRealTime());  // a single run
        else if (r.aggregate_name == "median")
            medians_[r.run_name.str()] = r.GetAdjustedRealTime();
    }
}

double MedianReporter::Median(const std::string& name) const {
    const auto found = medians_.find(name);
    return found == medians_.end() ? -1.0 : found->second;
}

}  // namespace bench
