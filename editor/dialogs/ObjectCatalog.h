// What the object tool dialogs ask of the game's static data: the names of tribes, colours, jobs,
// goods, vehicle types and animals, which jobs and vehicle types a tribe has, which animals can be
// placed, and the house graphics records with their names and upgrade levels. The game catalog
// answers from the loaded game data; tests may answer from a table of their own.
#pragma once

#include <string>

namespace NJ7Editor
{

// A house graphics record as the buildings dialog lists it.
struct SHouseGfxEntry
{
    int tribe = 0;
    // Number of upgrade levels (the record's sizes), 0 .. 5.
    int levels = 0;
    // The logic house type of each level.
    int logicTypes[5] = {};
};

class IObjectCatalog
{
public:
    virtual ~IObjectCatalog() = default;
    virtual std::string GetTribeName(int tribe) const = 0;
    virtual std::string GetColourName(int colour) const = 0;
    virtual std::string GetJobName(int job) const = 0;
    virtual bool TribeHasJob(int tribe, int job) const = 0;
    virtual std::string GetGoodName(int good) const = 0;
    virtual int GetVehicleTypeCount() const = 0;
    virtual bool TribeHasVehicleType(int tribe, int type) const = 0;
    virtual std::string GetVehicleTypeName(int type) const = 0;
    // An animal type (a tribe 8 .. 41) the animal placement accepts.
    virtual bool IsAnimalPlaceable(int type) const = 0;
    virtual std::string GetAnimalName(int type) const = 0;
    virtual int GetHouseGfxCount() const = 0;
    // False for an index outside the table.
    virtual bool GetHouseGfx(int index, SHouseGfxEntry& entry) const = 0;
    // The name of the house the record shows at that level; empty when it has none.
    virtual std::string GetHouseName(int index, int level) const = 0;
    // The main type of a logic house type, 0 for an unknown type.
    virtual int GetHouseMainType(int logicType) const = 0;
};

// The catalog of the loaded game data, through the edit tool's queries and the logic's tables.
class CGameObjectCatalog : public IObjectCatalog
{
public:
    std::string GetTribeName(int tribe) const override;
    std::string GetColourName(int colour) const override;
    std::string GetJobName(int job) const override;
    bool TribeHasJob(int tribe, int job) const override;
    std::string GetGoodName(int good) const override;
    int GetVehicleTypeCount() const override;
    bool TribeHasVehicleType(int tribe, int type) const override;
    std::string GetVehicleTypeName(int type) const override;
    bool IsAnimalPlaceable(int type) const override;
    std::string GetAnimalName(int type) const override;
    int GetHouseGfxCount() const override;
    bool GetHouseGfx(int index, SHouseGfxEntry& entry) const override;
    std::string GetHouseName(int index, int level) const override;
    int GetHouseMainType(int logicType) const override;
};

} // namespace NJ7Editor
