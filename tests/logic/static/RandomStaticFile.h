// Static data files full of random keys and edge values, for the tests that load them.
#pragma once

#include "base/core/Random.h"

#include <string>
#include <vector>

namespace StaticDataTesting
{

// The bounds of the fixed tables the values index, one off on either side, and the extremes.
inline const int kEdgeValues[] = {-2147483647 - 1, -1, 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 20, 21, 22, 31, 32, 41,
                                  42, 48, 49, 50, 54, 55, 56, 65, 66, 77, 78, 87, 88, 91, 92, 100, 255, 256, 1000,
                                  1001, 1500, 10000, 10001, 2147483647};

// 120 sections of that name with 1 to 30 key lines each; keys holds the index keys first. A line
// has zero to eight values: edge numbers, and now and then the quoted name "walk".
inline std::string RandomStaticFile(const char* section, const std::vector<const char*>& keys,
                                    Grundbau::CRandom& random)
{
    std::string text;
    const size_t edgeCount = sizeof(kEdgeValues) / sizeof(kEdgeValues[0]);
    for (int s = 0; s < 120; ++s)
    {
        text += "[" + std::string(section) + "]\n";
        int count = 1 + static_cast<int>(random.Next() % 30);
        for (int k = 0; k < count; ++k)
        {
            // Index keys often, so that many sections are taken.
            size_t which = random.Next() % 3 == 0 ? random.Next() % 2 : random.Next() % keys.size();
            text += keys[which % keys.size()];
            int values = static_cast<int>(random.Next() % 9);
            for (int v = 0; v < values; ++v)
            {
                if (random.Next() % 6 == 0)
                    text += " \"walk\"";
                else
                    text += " " + std::to_string(kEdgeValues[random.Next() % edgeCount]);
            }
            text += "\n";
        }
    }
    return text;
}

} // namespace StaticDataTesting
