// Reading a macro map file: the keys of its section "map", in any order and any case.
#include "editor/macromaps/MacroMap.h"

#include "base/core/NoCase.h"
#include "base/files/IniFile.h"
#include "editor/graphics/EditorGraphics.h"
#include "logic/static/StaticJobTypes.h"

#include <cstring>

namespace NJ7Editor
{
namespace
{

// The order must match kKeyNames, because KeyOf casts a table index straight to this type.
// MK_Unknown has to stay last: it is both the length of the table and the answer for a name not in
// it. The keys from MK_PatName on are the list keys that Load counts in advance.
enum TMacroKey
{
    MK_Version,
    MK_Size,
    MK_Center,
    MK_PatName,
    MK_Pat,
    MK_TransName,
    MK_Trans,
    MK_LandName,
    MK_Land,
    MK_Height,
    MK_VertexColor,
    MK_Road,
    MK_Human,
    MK_Animal,
    MK_House,
    MK_FishSwarm,
    MK_Unknown
};

// A key added to the enum needs its name at the same position here; too few names would leave null
// pointers at the end for KeyOf to compare.
constexpr const char* kKeyNames[MK_Unknown] = {"version", "size",     "center", "patname",  "pat",  "transname",
                                               "trans",   "landname", "land",   "hgt",      "veco", "road",
                                               "human",   "animal",   "house",  "fishswarm"};

// Tries the names in table order and ignores case, so "HGT" gives MK_Height.
TMacroKey KeyOf(const char* name)
{
    for (int k = 0; k < MK_Unknown; ++k)
        if (Grundbau::GB_EqualNoCase(kKeyNames[k], name))
            return static_cast<TMacroKey>(k);
    return MK_Unknown;
}

// The job whose name it is (ignoring case); 0 when there is none or no job table is loaded.
int FindJobTypeByName(const char* name)
{
    if (!NJ7Logic::g_pJobTypes || !name)
        return 0;
    // Starts at 1 because 0 is the answer for no match.
    for (int job = 1; job < NJ7Logic::kJobTypeCount; ++job)
        if (Grundbau::GB_EqualNoCase(NJ7Logic::g_pJobTypes[job].name, name))
            return job;
    return 0;
}

// Keeps the low 16 bits only: 70000 in the file becomes 4464.
int16_t ReadI16(Grundbau::CIniFileReader& ini) { return static_cast<int16_t>(ini.ReadInt()); }

// Drops the entries whose name index lies outside their name list.
template <class TEntry>
void DropUnnamed(std::vector<TEntry>& entries, const std::vector<SMacroMapName>& names)
{
    // With three names the indices 0 to 2 stay, while -1 and 3 go. An empty name list drops every
    // entry.
    std::erase_if(entries, [&](const TEntry& e) { return e.name < 0 || size_t(e.name) >= names.size(); });
}

} // namespace

// Goes through the section twice, first to count the list keys and then to read them in file
// order, and checks the name indices last. False means a null path, a file that did not load or a
// missing section; an odd value inside a key does not make the load fail.
bool CMacroMap::Load(const char* path)
{
    // Comes before the checks, so a failed load does not keep the previous content.
    Clear();
    if (!path)
        return false;
    Grundbau::CIniFileReader ini(path);
    if (!ini.IsLoaded() || !ini.FindSection("map"))
        return false;

    // The counts only set capacity. The vectors still start empty and grow by push_back, and the
    // single keys before MK_PatName keep a count of 0.
    int counts[MK_Unknown] = {};
    for (int k = MK_PatName; k < MK_Unknown; ++k)
        counts[k] = ini.CountKeys(kKeyNames[k]);
    patternNames.reserve(size_t(counts[MK_PatName]));
    patterns.reserve(size_t(counts[MK_Pat]));
    transitionNames.reserve(size_t(counts[MK_TransName]));
    transitions.reserve(size_t(counts[MK_Trans]));
    landscapeNames.reserve(size_t(counts[MK_LandName]));
    landscapes.reserve(size_t(counts[MK_Land]));
    heights.reserve(size_t(counts[MK_Height]));
    vertexColors.reserve(size_t(counts[MK_VertexColor]));
    roads.reserve(size_t(counts[MK_Road]));
    humans.reserve(size_t(counts[MK_Human]));
    animals.reserve(size_t(counts[MK_Animal]));
    houses.reserve(size_t(counts[MK_House]));
    fishSwarms.reserve(size_t(counts[MK_FishSwarm]));

    const IEditorGraphics& gfx = GetEditorGraphics();
    while (ini.NextKey())
    {
        // Each Read call takes the next value of the current key, so the order of the calls in a
        // case is the order of the values in the file. A repeated "size" or "center" overwrites
        // the earlier one; list keys append.
        switch (KeyOf(ini.GetName()))
        {
        case MK_Size:
            m_width = ReadI16(ini);
            m_height = ReadI16(ini);
            break;
        case MK_Center:
            m_centerX = ReadI16(ini);
            // Clearing the lowest bit keeps the centre row even: 7 becomes 6 and -3 becomes -4.
            m_centerY = static_cast<int16_t>(ReadI16(ini) & ~1);
            break;
        case MK_PatName:
        {
            const char* name = ini.ReadString();
            // The name is appended whatever the lookup returned, since entries refer to names by
            // their position in this list. Skipping one would shift all later indices.
            patternNames.push_back(MakeMacroMapName(name, gfx.FindPattern(name)));
            break;
        }
        case MK_Pat:
        {
            SMacroPattern e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            // An index into patternNames, which may still be incomplete here, so its range is not
            // tested yet.
            e.name = ini.ReadInt();
            e.triangleA = ini.ReadInt() != 0;
            patterns.push_back(e);
            break;
        }
        case MK_TransName:
        {
            const char* name = ini.ReadString();
            transitionNames.push_back(MakeMacroMapName(name, gfx.FindTransition(name)));
            break;
        }
        case MK_Trans:
        {
            SMacroTransition e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            // Here the slot and the triangle come before the name index, unlike in "pat".
            e.slot = ini.ReadInt();
            e.triangleA = ini.ReadInt() != 0;
            e.name = ini.ReadInt();
            if (e.slot == 0 || e.slot == 1) // a triangle has two transition slots
                transitions.push_back(e);
            break;
        }
        case MK_LandName:
        {
            const char* name = ini.ReadString();
            landscapeNames.push_back(MakeMacroMapName(name, gfx.FindLandscape(name)));
            break;
        }
        case MK_Land:
        {
            SMacroLandscape e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            e.name = ini.ReadInt();
            // Only the low 8 bits are kept, so 300 becomes 44.
            e.amount = static_cast<uint8_t>(ini.ReadInt());
            // The owner is an optional last value; a line that ends after the amount gets -1.
            e.owner = ini.PeekValueType() == Grundbau::CIniFileReader::VT_Number ? ini.ReadInt() : -1;
            landscapes.push_back(e);
            break;
        }
        case MK_Height:
        case MK_VertexColor:
        {
            // Both keys have the same layout. The key name is looked up again after the values to
            // pick the list.
            SMacroValue e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            e.value = static_cast<uint8_t>(ini.ReadInt());
            (KeyOf(ini.GetName()) == MK_Height ? heights : vertexColors).push_back(e);
            break;
        }
        case MK_Road:
        {
            SMacroNode e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            roads.push_back(e);
            break;
        }
        case MK_Human:
        case MK_Animal:
        {
            const bool human = KeyOf(ini.GetName()) == MK_Human;
            SMacroCreatureEntry e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            // A human's job may be written as a name or as a number, and an unknown name becomes
            // job 0. Animals are read as numbers in every case.
            if (human && ini.PeekValueType() == Grundbau::CIniFileReader::VT_String)
                e.job = FindJobTypeByName(ini.ReadString());
            else
                e.job = ini.ReadInt();
            e.tribe = ini.ReadInt();
            e.player = ini.ReadInt();
            (human ? humans : animals).push_back(e);
            break;
        }
        case MK_House:
        {
            SMacroHouseEntry e{};
            // The player comes first for a house, before the position.
            e.player = ini.ReadInt();
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            // Only the result of the lookup is kept, so houses have no name list and need no index
            // check at the end.
            e.graphics = gfx.FindHouse(ini.ReadString());
            e.size = ini.ReadInt();
            e.finished = ini.ReadInt() != 0;
            houses.push_back(e);
            break;
        }
        case MK_FishSwarm:
        {
            SMacroFishSwarm e{};
            e.x = ReadI16(ini);
            e.y = ReadI16(ini);
            e.amount = ini.ReadInt();
            fishSwarms.push_back(e);
            break;
        }
        default: // "version" is read and ignored, like every key the stamp does not know
            break;
        }
    }
    // Keys may come in any order, so the name indices are checked once every name is known.
    DropUnnamed(patterns, patternNames);
    DropUnnamed(transitions, transitionNames);
    DropUnnamed(landscapes, landscapeNames);

    // Zeroed, so the shortened copy below, which leaves the last byte alone, still ends in a
    // terminator.
    char resolved[Grundbau::GB_MAX_PATH] = {};
    if (!Grundbau::GB_File_ResolvePath(path, resolved))
        std::strncpy(resolved, path, sizeof resolved - 1);
    // strncpy fills the rest with zeros up to GB_MAX_PATH, so m_name must be at least that large.
    std::strncpy(m_name, resolved, Grundbau::GB_MAX_PATH);
    m_inUse = true;
    return true;
}

} // namespace NJ7Editor
