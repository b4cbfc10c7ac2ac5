// A console reporter that also prints each measured benchmark's time as a ratio to its plain
// baseline, measured earlier in the same run (absolute times vary from machine to machine).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Pairs of {measured, baseline} benchmark names.
    explicit CRatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
            for (const auto& [measured, baseline] : m_pairs)
            {
                auto m = m_times.find(measured), b = m_times.find(baseline);
                if (run.benchmark_name() == measured && b != m_times.end() && b->second > 0)
                    std::printf("  ratio %s / %s = %.2f\n", measured.c_str(), baseline.c_str(), m->second / b->second);
            }
        }
    }

private:
    // Runs may report in different units; ratios are taken in one.
    static double NanosecondsPer(benchmark::TimeUnit unit)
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

    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
};
