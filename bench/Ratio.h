// The ratio-printing reporter of the benchmark programs: after the console output, every run's
// time per iteration divided by the time of the plain baseline run of the same program.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    // The baseline must run first (benchmarks run in the order they are registered).
    explicit CRatioReporter(std::string baseline) : m_baselineName(std::move(baseline)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            double t = run.GetAdjustedRealTime();
            if (run.benchmark_name() == m_baselineName)
                m_baseline = t;
            else if (m_baseline > 0)
                std::printf("  ratio %s / %s = %.2f\n", run.benchmark_name().c_str(), m_baselineName.c_str(),
                            t / m_baseline);
        }
    }

private:
    std::string m_baselineName;
    double m_baseline = 0;
};
