// The [MissionData] sections of mission.inc, one per mission in mission order:
//
//     // MissionId_0
//     [MissionData]
//     debuginfo "harbour"
//     description 12
//     active 1
//     successfullif 1
//     visible 1
//
//     goal "FindPos" 0 40 60
//
//     result "ActivateMission" 1 // -> MissionId_1
//
// Keys whose value is 0 are left out, and a missing key reads as 0.
#include "logic/missions/MissionData.h"

#include "base/core/Error.h"
#include "base/core/TagTable.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/missions/MissionScriptIO.h"
#include "logic/missions/MissionVocabulary.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>

namespace NJ7Logic
{

namespace
{
constexpr uint32_t kDescription = Grundbau::GB_Tag("desc");
constexpr uint32_t kActive = Grundbau::GB_Tag("acti");
constexpr uint32_t kSuccessRule = Grundbau::GB_Tag("succ");
constexpr uint32_t kGoal = Grundbau::GB_Tag("goal");
constexpr uint32_t kResult = Grundbau::GB_Tag("resu");
constexpr uint32_t kVisible = Grundbau::GB_Tag("visi");
constexpr uint32_t kDebugInfo = Grundbau::GB_Tag("debu");

// Goals and results make most of the lines: their keys come first, as the lookup walks the table.
constexpr Grundbau::TagTableEntry kMissionKeys[] = {{"goal", kGoal},
                                                    {"result", kResult},
                                                    {"description", kDescription},
                                                    {"active", kActive},
                                                    {"successfullif", kSuccessRule},
                                                    {"visible", kVisible},
                                                    {"debuginfo", kDebugInfo},
                                                    {nullptr, 0}};

const char* Key(uint32_t tag) { return Grundbau::GB_TagTable_GetKey(kMissionKeys, tag); }

// The tag the key table gives the reader's current key name. The goal and result keys, which make
// most of the lines, are first compared as the writer spells them, in a few wide compares (the
// name's buffer is longer than either).
uint32_t KeyTag(const Grundbau::CTagTable& keys, const Grundbau::CIniFileReader& ini)
{
    static_assert(Grundbau::CIniFileReader::kBufferSize > sizeof "result");
    const char* name = ini.GetName();
    if (std::memcmp(name, "goal", sizeof "goal") == 0)
        return kGoal;
    if (std::memcmp(name, "result", sizeof "result") == 0)
        return kResult;
    return keys.GetTag(name);
}

const char* const kReader = "CMissionDataManager::ReadMissionSections";

// A goal or result line appended to its table: counted as extra when the table is full, refused
// with a warning when it names no row.
template <class TLine, int N>
void AppendLine(Grundbau::CIniFileReader& ini, int number, TLine (&lines)[N], int32_t& count, int& extra,
                bool (*read)(Grundbau::CIniFileReader&, TLine&), const char* what, int rows)
{
    if (count >= N)
    {
        ++extra;
        return;
    }
    // A refused line leaves its slot as it was, zero.
    if (read(ini, lines[count]))
        ++count;
    else
        Grundbau::GB_Warning("%s\n\nmission %d: a %s number is not one of the %d, skipped - <%s>", kReader, number,
                             what, rows, ini.GetLine());
}

// The extra goals and results of a mission.
struct SExtra
{
    int goals = 0, results = 0;
};

// The current key line of the reader into the mission.
// The designer's label as the copy of a string ended by a zero: its first size characters, at
// most the field's, and the rest of the field zero.
void SetDebugInfo(SMissionRecord& mission, const char* text, size_t size)
{
    const size_t kept = size < sizeof mission.debugInfo ? size : sizeof mission.debugInfo;
    std::memcpy(mission.debugInfo, text, kept);
    std::memset(mission.debugInfo + kept, 0, sizeof mission.debugInfo - kept);
}

void ReadKey(Grundbau::CIniFileReader& ini, const Grundbau::CTagTable& keys, int number, SMissionRecord& mission,
             SExtra& extra)
{
    int& extraGoals = extra.goals;
    int& extraResults = extra.results;
    switch (KeyTag(keys, ini))
    {
    case kDescription:
        mission.description = ini.ReadInt();
        break;
    case kActive:
    {
        bool on = ini.ReadInt() != 0;
        mission.activeAtStart = on;
        mission.SetActive(on);
        break;
    }
    case kSuccessRule:
        mission.successRule = ini.ReadInt();
        break;
    case kGoal:
        AppendLine(ini, number, mission.goals, mission.goalCount, extraGoals, &MissionScriptIO::ReadCondition,
                   "goal whose condition", kMissionConditionCount);
        break;
    case kResult:
        AppendLine(ini, number, mission.results, mission.resultCount, extraResults, &MissionScriptIO::ReadAction,
                   "result whose action", kMissionActionCount);
        break;
    case kVisible:
        mission.visible = ini.ReadInt() != 0;
        break;
    case kDebugInfo:
        if (const char* text = ini.ReadString())
            SetDebugInfo(mission, text, strnlen(text, sizeof mission.debugInfo));
        break;
    default:
        break;
    }
}

// The lengths of the keys of the key table, in its order.
constexpr auto kMissionKeyLengths = []
{
    std::array<size_t, sizeof kMissionKeys / sizeof kMissionKeys[0]> lengths{};
    for (size_t i = 0; kMissionKeys[i].key; ++i)
        lengths[i] = std::char_traits<char>::length(kMissionKeys[i].key);
    return lengths;
}();

// For each length a key of the table may have, the keys of that length in the table's order
// (at most two share a length), -1 after them.
constexpr auto kMissionKeysByLength = []
{
    std::array<std::array<int8_t, 2>, 16> byLength{};
    for (auto& keys : byLength)
        keys.fill(-1);
    for (size_t i = 0; kMissionKeys[i].key; ++i)
    {
        auto& keys = byLength.at(kMissionKeyLengths[i]); // a longer key does not build
        (keys[0] < 0 ? keys[0] : keys.at(keys[1] < 0 ? 1 : 2)) = int8_t(i);
    }
    return byLength;
}();

// The tag of a key spelled as the key table spells it, 0 for any other name (which the table's
// lookup, ignoring case, is left to). Only the keys of the name's length are compared.
uint32_t SpelledKeyTag(const char* name, size_t length)
{
    if (length >= kMissionKeysByLength.size())
        return 0;
    for (const int8_t i : kMissionKeysByLength[length])
        if (i >= 0 && std::memcmp(kMissionKeys[i].key, name, length) == 0)
            return kMissionKeys[i].tag;
    return 0;
}

// A key line read from its text (GetKeyText) into the mission as ReadKey reads it stored; false
// when it is to be read stored, with nothing changed.
[[gnu::always_inline]] inline bool ReadKeyFromText(const char* line, const Grundbau::CTagTable& keys,
                                                   SMissionRecord& mission, SExtra& extra)
{
    // The goal and result keys as the writer spells them, which most lines begin with, are told
    // by their bytes and the character after them, without walking the name.
    using Grundbau::IniTextKinds::CK_Name;
    using Grundbau::IniTextKinds::kKinds;
    if (std::memcmp(line, "goal", 4) == 0 && kKinds[uint8_t(line[4])] < CK_Name)
    {
        Grundbau::CIniKeyText text(line, 4);
        return MissionScriptIO::AppendCondition(text, mission, extra.goals);
    }
    if (std::memcmp(line, "resu", 4) == 0 && line[4] == 'l' && line[5] == 't' && kKinds[uint8_t(line[6])] < CK_Name)
    {
        Grundbau::CIniKeyText text(line, 6);
        return MissionScriptIO::AppendAction(text, mission, extra.results);
    }
    Grundbau::CIniKeyText text(line);
    const size_t length = text.GetNameLength();
    uint32_t tag = 0;
    if (length == 4 && std::memcmp(line, "goal", 4) == 0)
        tag = kGoal;
    else if (length == 6 && std::memcmp(line, "result", 6) == 0)
        tag = kResult;
    else if (const uint32_t spelled = SpelledKeyTag(line, length))
        tag = spelled;
    else
    {
        char name[32];
        if (length >= sizeof name)
            return false;
        std::memcpy(name, line, length);
        name[length] = 0;
        tag = keys.GetTag(name);
    }
    switch (tag)
    {
    case kGoal:
        return MissionScriptIO::AppendCondition(text, mission, extra.goals);
    case kResult:
        return MissionScriptIO::AppendAction(text, mission, extra.results);
    case kDescription:
    case kActive:
    case kSuccessRule:
    case kVisible:
    {
        // A number of digits after its blank, as most of these lines give it, read as a row of one
        // without the walk of the value; anything else by the walk.
        int32_t value = 0;
        if (text.ReadInts(&value, 1) == 0)
            value = text.ReadInt();
        if (text.Failed())
            return false;
        if (tag == kDescription)
            mission.description = value;
        else if (tag == kSuccessRule)
            mission.successRule = value;
        else if (tag == kVisible)
            mission.visible = value != 0;
        else
        {
            mission.activeAtStart = value != 0;
            mission.SetActive(value != 0);
        }
        return true;
    }
    case kDebugInfo:
    {
        size_t size = 0;
        const char* info = text.ReadStringInPlace(size);
        if (text.Failed())
            return false;
        if (info)
            SetDebugInfo(mission, info, size);
        return true;
    }
    default:
        return true;
    }
}

const char* const kSection = "MissionData";

// What ReadMission found of the next mission section: not looked for, none, or its line.
constexpr int kNotSought = -2;
constexpr int kNoSection = -1;

// The keys of the current section into the mission: each from the text of its line where the
// reader keeps it so, else from the stored line. The section's last key is read from the stored
// line when no mission section follows, so that the reader is left as the walk of the stored lines
// leaves it (a walk on to a later section sets its line anyway). Sets from to the line the search
// for the next section starts from: the one after the section's last key, or after the section's
// line when it has none, as after the walk of the stored lines. Returns the line of the next
// mission section where looking at the last key found it from there (kNoSection where there is
// none), else kNotSought: the search is not made twice.
int ReadMission(Grundbau::CIniFileReader& ini, int number, SMissionRecord& mission, int& from)
{
    int nextSection = kNotSought;
    const Grundbau::CTagTable keys(kMissionKeys);
    SExtra extra;
    int last = ini.GetCurrentLine();
    for (int line = ini.NextKeyAfter(last); line >= 0;)
    {
        // The lines kept as text one after another, each but the last followed by the next key.
        const char* const* texts = nullptr;
        const int run = ini.KeptKeyRun(line, texts);
        for (int i = 0; i + 1 < run; ++i)
        {
            // The goal and result lines as the writer gives them in one go, any other key alone.
            i += MissionScriptIO::ReadGoalsAndResults(texts + i, run - 1 - i, mission, extra.goals, extra.results);
            if (i + 1 >= run)
                break;
            if (!ReadKeyFromText(texts[i], keys, mission, extra))
            {
                ini.SetKeyLine(line + i);
                ReadKey(ini, keys, number, mission, extra);
            }
        }
        if (run > 1)
            line += run - 1;
        const int next = ini.NextKeyAfter(line);
        const char* text = ini.GetKeyText(line);
        if (text && next < 0)
        {
            nextSection = ini.SectionLineFrom(line + 1, kSection);
            if (nextSection < 0)
                text = nullptr;
        }
        if (!text || !ReadKeyFromText(text, keys, mission, extra))
        {
            ini.SetKeyLine(line);
            ReadKey(ini, keys, number, mission, extra);
        }
        last = line;
        line = next;
    }
    const int extraGoals = extra.goals, extraResults = extra.results;
    if (extraGoals || extraResults)
        Grundbau::GB_Warning("%s\n\nmission %d: %d goals and %d results beyond the %d of each a mission holds, skipped",
                             kReader, number, extraGoals, extraResults, SMissionRecord::kMaxGoals);
    from = last + 1;
    return nextSection;
}
} // namespace

void CMissionDataManager::ReadMissionSections(Grundbau::CIniFileReader& ini)
{
    SMissionDataBlock& block = *m_block;
    // The whole block is zeroed: the header now, each mission just before its keys are read into
    // it (while it is in the cache for them), the missions not read after the last.
    std::memset(&block, 0, offsetof(SMissionDataBlock, missions));
    const MissionScriptIO::CReadScope names;
    int extraMissions = 0;
    // The next section is looked for after the last line of the one before that was walked.
    int from = 0;
    for (const char* s = ini.FindSection(kSection); s;)
    {
        from = ini.GetCurrentLine() + 1;
        int next = kNotSought;
        if (block.missionCount >= SMissionDataBlock::kMaxMissions)
            ++extraMissions;
        else
        {
            int number = block.missionCount++;
            std::memset(&block.missions[number], 0, sizeof block.missions[number]);
            next = ReadMission(ini, number, block.missions[number], from);
        }
        if (next == kNotSought)
            s = ini.FindNextSectionFrom(from, kSection);
        else
            s = next == kNoSection ? nullptr : ini.EnterSectionLine(next);
    }
    std::memset(block.missions + block.missionCount, 0,
                sizeof block.missions[0] * size_t(SMissionDataBlock::kMaxMissions - block.missionCount));
    static_assert(sizeof block == offsetof(SMissionDataBlock, missions) + sizeof block.missions);
    if (extraMissions)
        Grundbau::GB_Warning("%s\n\n%d missions beyond the %d a map holds, skipped", kReader, extraMissions,
                             SMissionDataBlock::kMaxMissions);
}

void CMissionDataManager::WriteMissionSections(Grundbau::CFile& file) const
{
    const SMissionDataBlock& block = *m_block;
    for (int n = 0; n < block.missionCount; ++n)
    {
        const SMissionRecord& mission = block.missions[n];
        file.Printf("// MissionId_%d\r\n[MissionData]\r\n%s", n, Key(kDebugInfo));
        MissionScriptIO::WriteQuoted(file, mission.debugInfo, sizeof mission.debugInfo);
        file.Printf("\r\n");
        if (mission.description != 0)
            file.Printf("%s %d\r\n", Key(kDescription), mission.description);
        if (mission.activeAtStart)
            file.Printf("%s %d\r\n", Key(kActive), 1);
        if (mission.successRule != 0)
            file.Printf("%s %d\r\n", Key(kSuccessRule), mission.successRule);
        if (mission.visible)
            file.Printf("%s %d\r\n", Key(kVisible), 1);
        file.Printf("\r\n");
        for (int i = 0; i < mission.GoalsInUse(); ++i)
        {
            file.Printf("%s", Key(kGoal));
            MissionScriptIO::WriteCondition(file, mission.goals[i]);
            file.Printf("\r\n");
        }
        file.Printf("\r\n");
        for (int i = 0; i < mission.ResultsInUse(); ++i)
        {
            file.Printf("%s", Key(kResult));
            MissionScriptIO::WriteAction(file, mission.results[i]);
            file.Printf("\r\n");
        }
        file.Printf("\r\n\r\n");
    }
}

} // namespace NJ7Logic
