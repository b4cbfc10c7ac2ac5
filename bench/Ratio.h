// A console reporter that also prints each run's time per iteration as a ratio to the baseline
// of its group: the most recent run whose name is one of the baselines (absolute times vary
// from machine to machine; ratios do not).
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    CRatioReporter(std::initializer_list<const char*> baselines) : m_baselines(baselines.begin(), baselines.end()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const std::string name = run.benchmark_name();
            const double t = run.GetAdjustedRealTime() * Scale(run.time_unit);
            bool baseline = false;
            for (const std::string& b : m_baselines)
                baseline = baseline || b == name;
            if (baseline)
            {
                m_baseline = t;
                m_baselineName = name;
            }
            else if (m_baseline > 0)
                std::printf("  ratio %s / %s = %.2f\n", name.c_str(), m_baselineName.c_str(), t / m_baseline);
        }
    }

private:
    // Nanoseconds per unit, so that runs in different units compare.
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit)
        {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    std::vector<std::string> m_baselines;
    double m_baseline = 0;
    std::string m_baselineName;
};
