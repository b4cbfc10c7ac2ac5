// The vehicle command queue: 22 commands queued through its rules (moves, stops, a new order
// that drops the queued moves) against copying the same 22 records into a plain array.
// Printed as a ratio to the plain baseline.
#include "Ratio.h"

#include "creatures/vehicles/Vehicle.h"
#include "logic/vehicles/VehicleCreature.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace NJ7Logic;

namespace
{
std::vector<SGameCommandRecord> Commands()
{
    static const char kCodes[] = "epgpeepgpgepepgpgepeep";
    static_assert(sizeof kCodes - 1 == kVehicleCommandSlots);
    std::vector<SGameCommandRecord> commands;
    for (int i = 0; i < kVehicleCommandSlots; ++i)
    {
        SGameCommandRecord command = {};
        command.code = uint8_t(kCodes[i]);
        command.values[2] = i;
        commands.push_back(command);
    }
    return commands;
}

void BM_PlainArray22(benchmark::State& state)
{
    const std::vector<SGameCommandRecord> commands = Commands();
    SGameCommandRecord slots[kVehicleCommandSlots];
    for (auto _ : state)
    {
        std::memset(slots, 0, sizeof slots);
        for (size_t i = 0; i < commands.size(); ++i)
            slots[i] = commands[i];
        benchmark::DoNotOptimize(slots);
        benchmark::ClobberMemory();
    }
}

void BM_VehicleQueue22(benchmark::State& state)
{
    const std::vector<SGameCommandRecord> commands = Commands();
    static CVehicleCreature record; // zeroed; an ox cart standing
    record.type = 2;
    NJ7Creatures::CVehicle vehicle(record);
    for (auto _ : state)
    {
        vehicle.ClearCommandQueue();
        for (const SGameCommandRecord& command : commands)
            benchmark::DoNotOptimize(vehicle.QueueCommand(command));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PlainArray22);
BENCHMARK(BM_VehicleQueue22);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_VehicleQueue22", "BM_PlainArray22"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
