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

// Benchmarks run for every argument (a map size, say), all of one argument together and each
// in the order given, so that a ratio compares runs of the same argument; and the pairs of
// {measured/argument, baseline/argument} of the {measured, baseline} names given.
using TBenchmarkRun = void (*)(benchmark::State&);
inline std::vector<std::pair<std::string, std::string>>
RegisterPerArgument(const std::vector<int>& arguments, const std::vector<std::pair<const char*, TBenchmarkRun>>& runs,
                    const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::vector<std::pair<std::string, std::string>> sized;
    for (int argument : arguments)
    {
        for (const auto& [name, run] : runs)
            benchmark::RegisterBenchmark(name, run)->Arg(argument)->Unit(benchmark::kMillisecond);
        const std::string suffix = "/" + std::to_string(argument);
        for (const auto& [measured, baseline] : pairs)
            sized.push_back({measured + suffix, baseline + suffix});
    }
    return sized;
}
