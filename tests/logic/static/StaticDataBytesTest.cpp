// Every byte of every loaded static type table, and every report text, summed up for the demo
// tree and for files full of random keys and edge values. The sums were taken once from the
// loaders as they stood and are fixed here: a change to the loaders that moves a single stored
// byte or a single report character fails.
#include "CurrentFolder.h"
#include "RandomStaticFile.h"
#include "TestSupport.h"
#include "logic/static/StaticDataSet.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace NJ7Logic;

namespace
{

// A running 64-bit sum over bytes. Each byte is xored in before the multiplication, so the order
// of the bytes counts as well as their values; the unsigned overflow simply wraps.
class CSum
{
public:
    void Add(const void* bytes, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < size; ++i)
            m_value = (m_value ^ p[i]) * 1099511628211ull;
    }
    // The closing zero is added too, so "ab" then "c" gives other bytes than "a" then "bc".
    void AddText(const std::string& text) { Add(text.c_str(), text.size() + 1); }
    uint64_t Value() const { return m_value; }

private:
    // The start must not be zero: zero bytes at the beginning would then leave the sum at zero and
    // go unnoticed.
    uint64_t m_value = 14695981039346656037ull;
};

// Sums the raw memory of the table, padding included, so it suits only types whose padding has the
// same content on every run.
template <class T>
uint64_t SumTable(const T* table, int count)
{
    CSum sum;
    if (table != nullptr)
        sum.Add(table, sizeof(T) * static_cast<size_t>(count));
    // The count goes in even when the table is null, so a missing table still gives a definite sum
    // that depends on its count.
    sum.Add(&count, sizeof(count));
    return sum.Value();
}

// A stock entry ends in three bytes of padding that a copied temporary may fill with anything.
uint64_t SumHouses()
{
    CSum sum;
    for (int type = 0; type < kHouseTypeCount; ++type)
    {
        SHouseTypeData copy;
        // memcpy takes every byte, padding too, which an assignment need not do. Working on a copy
        // leaves the loaded table as it is.
        std::memcpy(static_cast<void*>(&copy), &g_pHouseTypes[type], sizeof(copy));
        for (SHouseStockEntry& entry : copy.stock)
        {
            // Everything after isInput is blanked. A field added behind it would be blanked as
            // well and drop out of the sum unless this line moves on to that field.
            const size_t used = offsetof(SHouseStockEntry, isInput) + sizeof(entry.isInput);
            std::memset(reinterpret_cast<uint8_t*>(&entry) + used, 0, sizeof(entry) - used);
        }
        sum.Add(&copy, sizeof(copy));
    }
    return sum.Value();
}

struct STableSum
{
    const char* table;
    uint64_t sum;
};

// The order is part of the contract: the demo test matches its 13 sums by position, and the random
// test sums these sums in turn.
std::vector<STableSum> SumEveryTable()
{
    // The weapon types lie in several tables, which run into one sum in array order.
    CSum weapons;
    for (const SWeaponTypeData* table : g_pWeaponTypes)
        weapons.Add(table, sizeof(SWeaponTypeData) * kWeaponTypeCount);
    return {
        {"landscapes", SumTable(g_pLandscapeTypes, kLandscapeTypeCount)},
        {"patterns", SumTable(g_pTrianglePatternTypes, kTrianglePatternTypeCount)},
        {"goods", SumTable(g_pGoodTypes, kGoodTypeCount)},
        {"houses", SumHouses()},
        {"vehicles", SumTable(g_pVehicleTypes, kVehicleTypeCount)},
        {"atomics", SumTable(g_pAtomicAnimations, g_AtomicAnimationCount)},
        {"tribes", SumTable(g_pTribeTypes, kTribeTypeCount)},
        {"jobs", SumTable(g_pJobTypes, kJobTypeCount)},
        {"weapons", weapons.Value()},
        {"armors", SumTable(g_pArmorTypes, kArmorTypeCount)},
        {"animals", SumTable(g_pAnimalTypes, kAnimalTypeCount)},
        {"experience", SumTable(g_pJobExperienceTypes, kJobExperienceTypeCount)},
        {"experience by job", SumTable(g_pJobExperienceByJob, kTribeJobs)},
    };
}

// The reports are summed in the order they came, so the same texts in another order fail too.
uint64_t SumReports(const std::vector<std::string>& reports)
{
    CSum sum;
    for (const std::string& text : reports)
        sum.AddText(text);
    return sum.Value();
}

// The size check comes first because the loop indexes both vectors. A failure prints the table's
// name and its actual sum in hex.
void ExpectSums(const std::vector<STableSum>& sums, const std::vector<uint64_t>& expected, const char* what)
{
    ASSERT_EQ(sums.size(), expected.size());
    for (size_t i = 0; i < sums.size(); ++i)
        EXPECT_EQ(sums[i].sum, expected[i]) << what << ": " << sums[i].table << " 0x" << std::hex << sums[i].sum;
}

} // namespace

TEST(StaticDataBytesTest, TheDemoTablesStayByteForByteTheSame)
{
    // The folder is set and the capture started before the data set is made, so that loading finds
    // the demo tree and its reports are caught.
    CCurrentFolder root(DEMO_ROOT_DIR);
    TestSupport::CReportCapture reports;
    CStaticDataSet data;
    const std::vector<uint64_t> expected = {
        0x867715e6cc160b1eull, 0x8b061bf34865c800ull, 0x5aebb8fb9294baa2ull, 0xc9d9fc3c34490008ull,
        0x83dbb8b465bda6f7ull, 0x73e96189c63298c6ull, 0x03c8a29a09bf4981ull, 0x3f225b1c1859e1eaull,
        0xfb521725e02b6f3cull, 0xe2ad75bc60d2dc89ull, 0xe4c4827cee11c6faull, 0x3abbca220da74c7bull,
        0xa306d43d83eb9a22ull,
    };
    ExpectSums(SumEveryTable(), expected, "demo");
    EXPECT_TRUE(reports.Warnings().empty());
}

TEST(StaticDataBytesTest, RandomKeysAndEdgeValuesStoreAndReportTheSame)
{
    // Per seed: the sum over every table's sum, then the sum of the report texts.
    const uint64_t expected[][2] = {
        {0x9ff8537e932c74f0ull, 0x90da6dd7fdc3eebaull},
        {0x1edd484751c19c4dull, 0xdd13a80d2303c6d7ull},
        {0x6d6b69156c209ec1ull, 0x6c12bd95d11add41ull},
        {0x169ff175f129dac8ull, 0x403f177c03d9d309ull},
    };
    for (uint32_t seed = 1; seed <= 4; ++seed)
    {
        TestSupport::CTempDir dir;
        // One generator runs through all files of a seed, so another file order, or one more draw
        // for one file, changes every file after it and with them the fixed sums.
        Grundbau::CRandom random(seed * 104729);
        for (const StaticDataTesting::SDataFile& file : StaticDataTesting::DataFiles())
        {
            TestSupport::WriteNativeFile(dir.Native(std::string("data/logic/") + file.path),
                                         StaticDataTesting::RandomStaticFile(file, random));
        }
        TestSupport::CReportCapture reports;
        uint64_t tables = 0;
        {
            // The tables are summed while the data set lives. It is gone before the reports are
            // read, so reports made during its destruction would count too.
            CStaticDataSet data;
            CSum sum;
            // Only the sums go in, not the table names, so renaming a label changes nothing here.
            for (const STableSum& table : SumEveryTable())
                sum.Add(&table.sum, sizeof(table.sum));
            tables = sum.Value();
        }
        uint64_t texts = SumReports(reports.Warnings());
        EXPECT_EQ(tables, expected[seed - 1][0]) << "seed " << seed << " tables 0x" << std::hex << tables;
        EXPECT_EQ(texts, expected[seed - 1][1]) << "seed " << seed << " reports 0x" << std::hex << texts << std::dec
                                                << " (" << reports.Warnings().size() << " reports)";
    }
}
