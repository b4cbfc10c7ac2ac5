// The goods side of a house beyond its own record: the exchangeable good groups and the
// building material a house graphics record asks for.
#pragma once

#include "logic/houses/House.h"

namespace NJ7Logic
{

// Goods 16..23 and 56.
bool IsGoodOfSet16To23Or56(int good);
// The stock of the good, or of the first good of its exchangeable group (A = 16, 18, 19, 21,
// 22, 23, 56; B = 17, 20) that the house keeps on the side; that good is written back.
int GetStockOfGoodGroup(const CHouse& house, int& good, bool outputSide);
// The material for building sizes 0 .. size (an upgrade: only the size itself); at most ten
// different goods, further ones are ignored.
void ComputeBuildingMaterial(int graphicsIndex, int size, bool upgrade, SBuildingMaterialList& out);

} // namespace NJ7Logic
