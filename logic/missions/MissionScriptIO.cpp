#include "logic/missions/MissionScriptIO.h"

#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionVocabulary.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticVehicleTypes.h"

#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>

using Grundbau::CFile;
using Grundbau::CIniFileReader;

namespace NJ7Logic
{
namespace MissionScriptIO
{

namespace
{

// The rows of a table by their keyword in lower case; the first row of a keyword wins.
class CRowIndex
{
public:
    CRowIndex(const SMissionScriptRow* table, int count)
    {
        for (int i = 0; i < count; ++i)
            m_rows.emplace(Lower(table[i].name), i);
    }
    int Find(const char* name) const
    {
        if (!name)
            return 0;
        auto found = m_rows.find(Lower(name));
        return found == m_rows.end() ? 0 : found->second;
    }

private:
    static std::string Lower(const char* text)
    {
        std::string lower(text);
        for (char& c : lower)
            c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; // as the keyword comparison of the script
        return lower;
    }
    std::unordered_map<std::string, int> m_rows;
};

// The condition or action of a line: a keyword, or a number that must be a row of the table.
bool ReadRow(CIniFileReader& ini, int (*find)(const char*), int rows, int32_t& row)
{
    if (ini.PeekValueType() == CIniFileReader::VT_String)
    {
        row = find(ini.ReadString());
        return true;
    }
    int number = ini.ReadInt();
    if (number < 0 || number >= rows)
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

// The text of a line part, built in memory and written in one piece (formatting each value
// through the file's printf costs more than the whole rest of the writer).
class CLinePart
{
public:
    void Add(const char* text) { m_text += text; }
    void AddNumber(int value)
    {
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_text.append(digits, end);
    }
    // " \"text\"" with at most size characters, made safe for the reader.
    void AddQuoted(const char* text, size_t size)
    {
        m_text += " \"";
        const size_t start = m_text.size();
        m_text += Bounded(text, size);
        for (size_t i = start; i < m_text.size(); ++i)
        {
            char& c = m_text[i];
            if (c == '"')
                c = '\'';
            else if (c == '\r' || c == '\n')
                c = ' ';
            else if (c == '/' && i > start && m_text[i - 1] == '/')
                c = '\\'; // "//" would end the line, inside quotes too
        }
        m_text += '"';
    }
    void AddArgument(int type, int value, const char* text)
    {
        if (type == MAT_None)
            return;
        if (IsMissionTextArg(type))
        {
            AddQuoted(text ? text : "", SMissionResult::kTextSize - 1);
            return;
        }
        std::string name = NameOf(type, value);
        if (!name.empty())
        {
            m_text += " \"";
            m_text += name;
            m_text += '"';
        }
        else
        {
            m_text += ' ';
            AddNumber(value);
        }
    }
    // The keyword and the arguments of a row, then a comment for each mission number.
    void AddRow(const SMissionScriptRow& row, int maxArgs, const int32_t* args, const char* text)
    {
        m_text += " \"";
        m_text += row.name;
        m_text += '"';
        for (int i = 0; i < row.argCount && i < maxArgs; ++i)
            AddArgument(row.types[i], args[i], text);
        for (int i = 0; i < row.argCount && i < maxArgs; ++i)
            if (row.types[i] == MAT_MissionNumber)
            {
                m_text += " // -> MissionId_";
                AddNumber(args[i]);
            }
    }
    void WriteTo(CFile& file) const { file.Write(m_text.data(), int(m_text.size())); }

private:
    std::string m_text;
};

} // namespace

int FindCondition(const char* name)
{
    static const CRowIndex index(MissionConditionTable, kMissionConditionCount);
    return index.Find(name);
}

int FindAction(const char* name)
{
    static const CRowIndex index(MissionActionTable, kMissionActionCount);
    return index.Find(name);
}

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
    if (!ReadRow(ini, &FindCondition, kMissionConditionCount, goal.condition))
        return false;
    const SMissionScriptRow& row = MissionConditionTable[goal.condition];
    for (int i = 0; i < row.argCount && i < SMissionGoal::kMaxArgs; ++i)
        goal.args[i] = ReadArgument(ini, row.types[i]);
    return true;
}

bool ReadAction(CIniFileReader& ini, SMissionResult& result)
{
    if (!ReadRow(ini, &FindAction, kMissionActionCount, result.action))
        return false;
    const SMissionScriptRow& row = MissionActionTable[result.action];
    for (int i = 0; i < row.argCount; ++i)
    {
        if (!IsMissionTextArg(row.types[i]))
            result.args[i] = ReadArgument(ini, row.types[i]);
        else if (const char* text = ini.ReadString())
        {
            // The next quoted value on the line, whatever stands before it; longer texts are cut
            // to the field.
            std::strncpy(result.text, text, sizeof result.text - 1);
            result.text[sizeof result.text - 1] = 0;
        }
    }
    return true;
}

void WriteQuoted(CFile& file, const char* text, size_t size)
{
    CLinePart part;
    part.AddQuoted(text, size);
    part.WriteTo(file);
}

void WriteArgument(CFile& file, int type, int value, const char* text)
{
    CLinePart part;
    part.AddArgument(type, value, text);
    part.WriteTo(file);
}

void WriteCondition(CFile& file, const SMissionGoal& goal)
{
    CLinePart part;
    if (goal.condition >= 0 && goal.condition < kMissionConditionCount)
        part.AddRow(MissionConditionTable[goal.condition], SMissionGoal::kMaxArgs, goal.args, nullptr);
    else
    {
        part.Add(" "); // no row to give its arguments
        part.AddNumber(goal.condition);
    }
    part.WriteTo(file);
}

void WriteAction(CFile& file, const SMissionResult& result)
{
    CLinePart part;
    if (result.action >= 0 && result.action < kMissionActionCount)
        part.AddRow(MissionActionTable[result.action], SMissionResult::kMaxArgs, result.args, result.text);
    else
    {
        part.Add(" ");
        part.AddNumber(result.action);
    }
    part.WriteTo(file);
}

} // namespace MissionScriptIO
} // namespace NJ7Logic
