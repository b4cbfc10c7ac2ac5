// The objects the demo map starts with: houses with stock, a family with its home and the work
// place of the man, a builder at a building site, an ox cart with cargo and its driver aboard,
// animals of nature and of the player, and guides. They are placed through the logic's creation
// operations on the engine's house graphics, so that the map saver writes them into the map's
// staticobjects.inc as the editor would. The map's player lines name the player they belong to.

#include "map_objects.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "engine/EngineRegistration.h"
#include "engine/graphics/HouseGraphics.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstdio>

using namespace NJ7Logic;

namespace
{
// The same two ids go into the player line of player.inc, so the placed objects and that line
// agree.
constexpr int kPlayer = 0, kTribe = 1;
constexpr int kOxCart = 2, kOxCartDriver = 25, kWoodcutterJob = 8;
} // namespace

namespace DemoObjects
{

// The id comes back even when it is negative, after a message, and the caller carries on. Callers
// therefore fetch the record with GetHouseChecked and test it before they touch the house.
int PlaceHouse(const char* gfx, int x, int y, bool finished, int missionId)
{
    const int house = CreateHouse(kPlayer, FindHouseGfxByName(gfx), 0, CMapPos(x, y), finished, missionId);
    if (house < 0)
        std::fprintf(stderr, "demo map: the %s does not fit at %d, %d\n", gfx, x, y);
    return house;
}

// CreateHuman's result is turned into a pointer by FindHuman. The pointer can be null, so test it
// before use, as Join does.
CHumanCreature* PlaceHuman(int job, int x, int y, int missionId)
{
    CHumanCreature* human = FindHuman(CreateHuman(kPlayer, kTribe, job, CMapPos(x, y), missionId, 0));
    if (!human)
        std::fprintf(stderr, "demo map: no human of job %d at %d, %d\n", job, x, y);
    return human;
}

// Links both sides: the house takes the member first, and only when it accepts does the human get
// its reference of id and serial. A null human, an absent house or a refusal leaves the human
// unchanged. The role picks the field, so one human can hold a home and a work place at once.
void Join(CHumanCreature* human, int house, int role)
{
    CHouse* record = GetHouseChecked(house);
    if (!human || !record || !record->AddMember(human->index, role))
        return;
    (role == HR_Resident ? human->home : human->workHouse) = {house, uint32_t(record->serial)};
}

// The folder is created first because the file is opened inside it. With player 0 and tribe 1 the
// line reads "player 0 1 1 0".
void WritePlayerLines(const char* folder)
{
    Grundbau::GB_File_CreateDirectories(folder);
    const std::string path = std::string(folder) + "\\player.inc";
    Grundbau::CFile file(path.c_str(), false);
    if (file.OpenForWriting(false))
        file.Printf("[playerdata]\r\nplayer %d 1 %d 0\r\n", kPlayer, kTribe);
}

// Reads the whole file, adds the section in memory and writes everything back. If the file cannot
// be opened for reading, the section becomes the entire content.
bool AppendToMisc(const char* folder, const std::string& section)
{
    const std::string path = std::string(folder) + "\\misc.inc";
    std::string text;
    Grundbau::CFile in(path.c_str(), false);
    in.SetSoftErrors(true);
    if (in.OpenForReading(false))
    {
        text.resize(in.Size());
        // A short read returns before the file is opened for writing, so the old content is not
        // replaced by a partial copy.
        if (in.Read(text.data(), int(text.size())) != int(text.size()))
            return false;
        // The same path is opened again for writing below, so the reader lets go of it first.
        in.Close();
    }
    text += section;
    Grundbau::CFile out(path.c_str(), false);
    return out.OpenForWriting(false) && out.Write(text.data(), int(text.size())) == int(text.size()) &&
           out.Close() == 0;
}

} // namespace DemoObjects

using namespace DemoObjects;

// The order counts: graphics and services precede the first house, whose graphics are looked up by
// name, and houses precede people, who join them by id.
void PlaceDemoMapObjects(const char* folder)
{
    // Static, so it outlives this call. SaveLargeDemoMap, which main runs later, makes its own
    // instance only if it finds none.
    static NJ7Engine::CHouseGraphics s_houseGraphics;
    NJ7Engine::RegisterEngineServices();
    WritePlayerLines(folder);

    // Mission ids are kept distinct: houses take 1 to 4, the people 11 to 14 and the driver 22.
    const int store = PlaceHouse("headquarters 1", 12, 38, true, 1);
    const int home = PlaceHouse("house 1", 24, 38, true, 2);
    const int woodcutter = PlaceHouse("woodcutter 1", 36, 38, true, 3);
    const int site = PlaceHouse("storehouse 1", 48, 38, false, 4);
    if (CHouse* house = GetHouseChecked(store))
    {
        house->AddStock(5, 20, false);
        house->AddStock(3, 10, false);
    }
    if (CHouse* house = GetHouseChecked(woodcutter))
        house->AddStock(5, 4, false);

    CHumanCreature* woman = PlaceHuman(JOB_Woman, 26, 34, 11);
    CHumanCreature* man = PlaceHuman(kWoodcutterJob, 28, 34, 12);
    CHumanCreature* girl = PlaceHuman(JOB_Girl, 30, 34, 13);
    for (CHumanCreature* member : {woman, man, girl})
        Join(member, home, HR_Resident);
    // A second join for the man: the worker role fills workHouse and leaves the home from the loop
    // as it is.
    Join(man, woodcutter, HR_Worker);
    // Family links are indices that refer to each other, so they are set only when all three
    // people exist.
    if (woman && man && girl)
    {
        woman->spouse = man->index;
        man->spouse = woman->index;
        woman->child = man->child = girl->index;
        girl->mother = woman->index;
        girl->father = man->index;
        man->experience[3] = 1500;
    }
    Join(PlaceHuman(JOB_Builder, 50, 34, 14), site, HR_Builder);

    CVehicleCreature* cart = FindVehicle(CreateVehicle(kPlayer, kTribe, kOxCart, CMapPos(44, 34), 21));
    if (cart)
    {
        cart->SetCargo(5, 6);
        cart->SetCargo(3, 2);
        CMapPos access;
        cart->GetPassengerNode(access, 0);
        // The driver is first placed on the access node as an ordinary human, then seated. Only a
        // taken seat removes him from the node; if it is refused he stays standing there.
        if (CHumanCreature* driver = PlaceHuman(kOxCartDriver, access.x, access.y, 22);
            driver && cart->TakeSeat(cart->GetDriverSeat(), driver->index))
            driver->GetMoveable()->RemoveFromNode();
    }

    CreateAnimal(kNature, FindTribeTypeByName("deer"), kGrownAnimalJob, CMapPos(10, 20), 31, 0);
    CreateAnimal(kPlayer, FindTribeTypeByName("cattle"), kYoungAnimalJob, CMapPos(14, 20), 32, 0);
    PlaceGuide(kPlayer, CMapPos(6, 26), false);
    PlaceGuide(kPlayer, CMapPos(56, 20), false);
}
