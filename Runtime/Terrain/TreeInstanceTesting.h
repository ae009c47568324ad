#pragma once
// Test support: a white, unit-height tree placed by world x and z on a
// terrain 1024 wide at the origin.
#include "Runtime/Terrain/TreeDatabase.h"

inline void AddTestTree(TreeDatabase& trees, float x, float z, float widthScale = 1.0f)
{
    TreeInstance instance;
    instance.position = Vector3f(x / 1024.0f, 0.0f, z / 1024.0f);
    instance.widthScale = widthScale;
    instance.heightScale = 1.0f;
    instance.color = ColorRGBA32(255, 255, 255, 255);
    instance.lightmapColor = ColorRGBA32(255, 255, 255, 255);
    trees.GetInstances().push_back(instance);
}
