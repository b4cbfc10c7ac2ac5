// The text form of goals and results in mission.inc: a condition or action by its keyword in
// double quotes, then its arguments in signature order. Names stand for the types that have them
// (tribes, jobs, vehicle types, goods, house types, diplomacy states), texts are quoted, and a
// reference to another mission is followed by a comment naming it:
//
//     goal "FindPos" 0 40 60
//     goal "CheckMission" 3 // -> MissionId_3
//     result "AddGoodsToHouses" 7 "wood" 20
//
// The reader takes a number for any argument and for the condition or action itself.
#pragma once

#include <cstddef>

namespace Grundbau
{
class CFile;
class CIniFileReader;
class CIniKeyText;
} // namespace Grundbau

namespace NJ7Logic
{

struct SMissionGoal;
struct SMissionRecord;
struct SMissionResult;

namespace MissionScriptIO
{

struct SNameIndexes;

// While it lives, the readers of this thread find the names of the static tables in an index
// made once for the scope, instead of walking a table for every name; the tables must not change
// while it is open. Scopes nest.
class CReadScope
{
public:
    CReadScope();
    ~CReadScope();
    CReadScope(const CReadScope&) = delete;
    CReadScope& operator=(const CReadScope&) = delete;

private:
    const SNameIndexes* m_names;
    const SNameIndexes* m_previous;
    bool m_kept; // the thread's kept indexes, not a fresh set
};

// The row whose keyword equals the name ignoring case, searching from row 0; 0 when none.
int FindCondition(const char* name);
int FindAction(const char* name);

// From the current key line of the reader into a zeroed goal or result. False, and the line
// refused, when the line gives the condition or action as a number outside its table (an
// unknown keyword is row 0, as the script has always read it).
bool ReadCondition(Grundbau::CIniFileReader& ini, SMissionGoal& goal);
bool ReadAction(Grundbau::CIniFileReader& ini, SMissionResult& result);
// The same from the text of the current key line; what they read counts only when the text has
// not failed.
bool ReadCondition(Grundbau::CIniKeyText& text, SMissionGoal& goal);
bool ReadAction(Grundbau::CIniKeyText& text, SMissionResult& result);
// Goal and result lines read from their texts (CIniFileReader::GetKeyText) and appended to the
// mission's tables, from texts[0] on, as long as each begins with the goal or result key as the
// writer spells it, ended by no letter, digit or "_", and its text does not fail: returns how many
// were read. A line beyond a full table counts in extraGoals or extraResults. The line it stops at
// changes nothing (its slot stays zero).
int ReadGoalsAndResults(const char* const* texts, int count, SMissionRecord& mission, int& extraGoals,
                        int& extraResults);
// A goal or result read from the text of its line, after its key, and appended to the mission's
// table (a line beyond a full table counts in extraGoals or extraResults); false, with the slot
// zero again, when the text fails or the line is refused (its stored line is to be read instead).
bool AppendCondition(Grundbau::CIniKeyText& text, SMissionRecord& mission, int& extraGoals);
bool AppendAction(Grundbau::CIniKeyText& text, SMissionRecord& mission, int& extraResults);
// The same, each argument by ReadArgument: the plain reading that the two above give exactly,
// taking runs of numbers off the line at once (tests hold them to each other).
bool ReadConditionByValue(Grundbau::CIniFileReader& ini, SMissionGoal& goal);
bool ReadActionByValue(Grundbau::CIniFileReader& ini, SMissionResult& result);
// One argument of the type: a number whatever the type, or a name of the types that have names
// (0 when unknown). Anything else reads as 0 and is left where it is.
int ReadArgument(Grundbau::CIniFileReader& ini, int type);

// Append to the current text line. A row, name or text the reader could not take back is written
// in a form it can: a number for a name the tables do not give back, texts without quotes, line
// breaks or comment starts.
void WriteCondition(Grundbau::CFile& file, const SMissionGoal& goal);
void WriteAction(Grundbau::CFile& file, const SMissionResult& result);
// text is the result's text for the two text types.
void WriteArgument(Grundbau::CFile& file, int type, int value, const char* text = nullptr);
// " \"text\"" with at most size characters of text, made safe for the reader.
void WriteQuoted(Grundbau::CFile& file, const char* text, size_t size);

} // namespace MissionScriptIO
} // namespace NJ7Logic
