// How the search benchmarks time: each case the median of three runs taken in random order
// among all the others, so that a spell of load on a shared machine does not land on one
// case only; the medians kept for a table under Google Benchmark's own output.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Google Benchmark's arguments for that, after the program's name; flags given on the command
// line are to come later, and win.
std::vector<char*> MedianOfThreeArguments(char* program);

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // The median of the benchmark of that name in its unit, or a negative number if it did not run.
    double Median(const std::string& name) const;

private:
    std::map<std::string, double> medians_;
};

}  // namespace bench
