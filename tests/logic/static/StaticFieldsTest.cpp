// The field tables of the static data managers: the fit check refuses fields that would write
// past or beside their member, and no table holds a key or a tag twice (a second key of the same
// name would never be reached; own code dispatches by tag).
#include "RandomStaticFile.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <strings.h>

using namespace NJ7Logic;

namespace
{

struct SSample
{
    char name[8];
    int32_t number;
    uint8_t flag;
    uint8_t flags[4];
    int32_t numbers[3];
    Grundbau::CColor color;
};

#define SAMPLE(member) STATIC_FIELD_MEMBER(SSample, member)

constexpr bool Fits(SField field)
{
    const SField fields[] = {field};
    return FieldsFitRecord(fields, sizeof(SSample));
}

static_assert(Fits({"a", 1, EFieldKind::kName, SAMPLE(name), 0, 7}));
static_assert(!Fits({"a", 1, EFieldKind::kName, SAMPLE(name), 0, 8})); // no room for the end
static_assert(Fits({"a", 1, EFieldKind::kInt, SAMPLE(number)}));
static_assert(!Fits({"a", 1, EFieldKind::kInt, SAMPLE(flag)}));
static_assert(!Fits({"a", 1, EFieldKind::kClamped, SAMPLE(name), 0, 1}));
static_assert(Fits({"a", 1, EFieldKind::kFlag, SAMPLE(flag)}));
static_assert(!Fits({"a", 1, EFieldKind::kFlag, SAMPLE(number)}));
static_assert(Fits({"a", 1, EFieldKind::kFlagAt, SAMPLE(flags), 0, 3}));
static_assert(!Fits({"a", 1, EFieldKind::kFlagAt, SAMPLE(flags), 0, 4}));
static_assert(!Fits({"a", 1, EFieldKind::kFlagAt, SAMPLE(flags), -1, 3}));
static_assert(Fits({"a", 1, EFieldKind::kIntAt, SAMPLE(numbers), 0, 2}));
static_assert(!Fits({"a", 1, EFieldKind::kIntAt, SAMPLE(numbers), 0, 3}));
static_assert(Fits({"a", 1, EFieldKind::kColor, SAMPLE(color)}));
static_assert(!Fits({"a", 1, EFieldKind::kColor, SAMPLE(numbers)}));
static_assert(!Fits({"a", 1, EFieldKind::kInt, sizeof(SSample) - 2, 4})); // past the record

#undef SAMPLE

} // namespace

TEST(StaticFieldsTest, NoTableHoldsAKeyOrATagTwice)
{
    for (const StaticDataTesting::SDataFile& file : StaticDataTesting::DataFiles())
    {
        std::set<std::string> keys;
        std::set<uint32_t> tags;
        for (const SField& field : file.fields)
        {
            std::string key = field.key;
            for (char& c : key)
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(keys.insert(key).second) << file.path << ": " << field.key;
            EXPECT_TRUE(tags.insert(field.tag).second) << file.path << ": " << field.key;
            for (const char* index : file.indexKeys)
                EXPECT_NE(strcasecmp(index, field.key), 0) << file.path << ": " << field.key;
        }
    }
}
