// The value a landscape graphic keeps for a key in its logic table of (key, value) pairs.
#include "creatures/queries/WorldQueries.h"
#include "logic/services/LandscapeGfx.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using NJ7Creatures::GetLandscapeGfxKeyedValue;

namespace
{

// Graphics made by hand: 0 with an empty table, 1 with keys 2, 12 and 2 again.
class LandscapeKeyedValueTest : public ::testing::Test
{
protected:
    LandscapeKeyedValueTest() : m_previous(GetLandscapeGfxData())
    {
        m_empty = m_table.AddRecord(10, 3);
        m_keyed = m_table.AddRecord(11, 5);
        m_table.Record(m_keyed).followUps = {{2, 7}, {12, 40}, {2, 9}};
    }
    ~LandscapeKeyedValueTest() override
    {
        SetLandscapeGfxData(nullptr);
        SetLandscapeGfxData(m_previous);
    }

    ILandscapeGfxData* m_previous;
    CMinimalLandscapeGfxTable m_table;
    int m_empty = -1, m_keyed = -1;
};

TEST_F(LandscapeKeyedValueTest, TheFirstEntryOfTheKeyAnswersAndEverythingElseIsMinusOne)
{
    struct SCase
    {
        const char* what;
        int gfx, key, value;
    };
    const SCase cases[] = {
        {"no graphic", -1, 2, -1},
        {"empty table", 0, 2, -1},
        {"first of two entries of the key", 1, 2, 7},
        {"the value returned to the caller", 1, 12, 40},
        {"missing key", 1, 3, -1},
        {"key 0 is a key like any other, and missing", 1, 0, -1},
    };
    ASSERT_EQ(m_empty, 0);
    ASSERT_EQ(m_keyed, 1);
    for (const SCase& c : cases)
        EXPECT_EQ(GetLandscapeGfxKeyedValue(c.gfx, c.key), c.value) << c.what;
    // Without any graphics data nothing is known.
    SetLandscapeGfxData(nullptr);
    EXPECT_EQ(GetLandscapeGfxKeyedValue(1, 2), -1);
}

} // namespace
