#include "logic/missions/MissionScriptIO.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionVocabulary.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticVehicleTypes.h"

#include <cstring>
#include <string>
#include <strings.h>

using Grundbau::CFile;
using Grundbau::CIniFileReader;

namespace NJ7Logic
{
namespace MissionScriptIO
{

namespace
{

template <int N>
int FindRow(const SMissionScriptRow (&table)[N], const char* name)
{
    if (name)
        for (int i = 0; i < N; ++i)
            if (strcasecmp(table[i].name, name) == 0)
                return i;
    return 0;
}

// The condition or action of a line: a keyword, or a number that must be a row of the table.
template <int N>
bool ReadRow(CIniFileReader& ini, const SMissionScriptRow (&table)[N], int32_t& row)
{
    if (ini.PeekValueType() == CIniFileReader::VT_String)
    {
        row = FindRow(table, ini.ReadString());
        return true;
    }
    int number = ini.ReadInt();
    if (number < 0 || number >= N)
        return false;
    row = number;
    return true;
}

// Copies at most size characters of a field that need not be terminated.
std::string Bounded(const char* text, size_t size) { return text ? std::string(text, strnlen(text, size)) : ""; }

// The name of a value of a named type, or empty when there is none the reader would turn back
// into the same value.
std::string NameOf(int type, int value)
{
    std::string name;
    int (*find)(const char*) = nullptr;
    switch (type)
    {
    case MAT_TribeType:
        name = Bounded(GetTribeTypeName(value), 32);
        find = &FindTribeTypeByName;
        break;
    case MAT_JobType:
        if (const SJobTypeData* job = GetJobTypeRecord(value))
            name = Bounded(job->name, sizeof job->name);
        find = &FindJobTypeByName;
        break;
    case MAT_VehicleType:
        if (const SVehicleTypeData* vehicle = GetVehicleTypeRecord(value))
            name = Bounded(vehicle->name, sizeof vehicle->name);
        find = &FindVehicleTypeByName;
        break;
    case MAT_GoodType:
        name = Bounded(GetGoodTypeName(value), 32);
        find = &FindGoodTypeByName;
        break;
    case MAT_HouseType:
        name = Bounded(GetHouseTypeName(value), 52);
        find = &FindHouseTypeByName;
        break;
    case MAT_DiplomacyState:
        name = Bounded(GetDiplomacyStateName(value), 16);
        find = &FindDiplomacyStateByName;
        break;
    default:
        return "";
    }
    // A name that would not survive the line (quotes, breaks, comments) or reads as another value
    // is no name.
    if (name.empty() || name.find_first_of("\"\r\n") != std::string::npos || name.find("//") != std::string::npos ||
        find(name.c_str()) != value)
        return "";
    return name;
}

void WriteMissionComments(CFile& file, const SMissionScriptRow& row, const int32_t* args)
{
    for (int i = 0; i < row.argCount; ++i)
        if (row.types[i] == MAT_MissionNumber)
            file.Printf(" // -> MissionId_%d", args[i]);
}

} // namespace

int FindCondition(const char* name) { return FindRow(MissionConditionTable, name); }
int FindAction(const char* name) { return FindRow(MissionActionTable, name); }

int ReadArgument(CIniFileReader& ini, int type)
{
    switch (ini.PeekValueType())
    {
    case CIniFileReader::VT_Number:
        return ini.ReadInt();
    case CIniFileReader::VT_String:
        switch (type)
        {
        case MAT_TribeType:
            return FindTribeTypeByName(ini.ReadString());
        case MAT_JobType:
            return FindJobTypeByName(ini.ReadString());
        case MAT_VehicleType:
            return FindVehicleTypeByName(ini.ReadString());
        case MAT_GoodType:
            return FindGoodTypeByName(ini.ReadString());
        case MAT_HouseType:
            return FindHouseTypeByName(ini.ReadString());
        case MAT_DiplomacyState:
            return FindDiplomacyStateByName(ini.ReadString());
        default:
            return 0; // a text where a number belongs stays for the next argument
        }
    default:
        return 0;
    }
}

bool ReadCondition(CIniFileReader& ini, SMissionGoal& goal)
{
    if (!ReadRow(ini, MissionConditionTable, goal.condition))
        return false;
    const SMissionScriptRow& row = MissionConditionTable[goal.condition];
    for (int i = 0; i < row.argCount && i < SMissionGoal::kMaxArgs; ++i)
        goal.args[i] = ReadArgument(ini, row.types[i]);
    return true;
}

bool ReadAction(CIniFileReader& ini, SMissionResult& result)
{
    if (!ReadRow(ini, MissionActionTable, result.action))
        return false;
    const SMissionScriptRow& row = MissionActionTable[result.action];
    for (int i = 0; i < row.argCount; ++i)
    {
        if (!IsMissionTextArg(row.types[i]))
            result.args[i] = ReadArgument(ini, row.types[i]);
        else if (ini.PeekValueType() == CIniFileReader::VT_String)
        {
            // Longer texts are cut to the field.
            std::strncpy(result.text, ini.ReadString(), sizeof result.text - 1);
            result.text[sizeof result.text - 1] = 0;
        }
        else if (ini.PeekValueType() == CIniFileReader::VT_Number)
            ini.ReadInt(); // a number is no text: taken off the line, so the next argument stays in place
    }
    return true;
}

void WriteQuoted(CFile& file, const char* text, size_t size)
{
    std::string safe = Bounded(text, size);
    for (size_t i = 0; i < safe.size(); ++i)
    {
        char& c = safe[i];
        if (c == '"')
            c = '\'';
        else if (c == '\r' || c == '\n')
            c = ' ';
        else if (c == '/' && i > 0 && safe[i - 1] == '/')
            c = '\\'; // "//" would end the line, inside quotes too
    }
    file.Printf(" \"%s\"", safe.c_str());
}

void WriteArgument(CFile& file, int type, int value, const char* text)
{
    if (type == MAT_None)
        return;
    if (IsMissionTextArg(type))
    {
        WriteQuoted(file, text ? text : "", SMissionResult::kTextSize - 1);
        return;
    }
    std::string name = NameOf(type, value);
    if (!name.empty())
        file.Printf(" \"%s\"", name.c_str());
    else
        file.Printf(" %d", value);
}

void WriteCondition(CFile& file, const SMissionGoal& goal)
{
    if (goal.condition < 0 || goal.condition >= kMissionConditionCount)
    {
        file.Printf(" %d", goal.condition); // no row to give its arguments
        return;
    }
    const SMissionScriptRow& row = MissionConditionTable[goal.condition];
    file.Printf(" \"%s\"", row.name);
    for (int i = 0; i < row.argCount && i < SMissionGoal::kMaxArgs; ++i)
        WriteArgument(file, row.types[i], goal.args[i]);
    WriteMissionComments(file, row, goal.args);
}

void WriteAction(CFile& file, const SMissionResult& result)
{
    if (result.action < 0 || result.action >= kMissionActionCount)
    {
        file.Printf(" %d", result.action);
        return;
    }
    const SMissionScriptRow& row = MissionActionTable[result.action];
    file.Printf(" \"%s\"", row.name);
    for (int i = 0; i < row.argCount; ++i)
        WriteArgument(file, row.types[i], result.args[i], result.text);
    WriteMissionComments(file, row, result.args);
}

} // namespace MissionScriptIO
} // namespace NJ7Logic
