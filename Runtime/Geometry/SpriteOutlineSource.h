#pragma once
// What the geometry code needs of a sprite: its traced outline. The sprite
// class implements this, so geometry never links against the sprite module.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

// One implicitly closed outline.
typedef dynamic_array<Vector2f> OutlinePath;
typedef std::vector<OutlinePath> OutlinePathList;

class SpriteOutlineSource
{
public:
    // Appends the outline paths to paths (in the sprite's units). A negative
    // extrude means the sprite's own extrude setting.
    virtual void GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, OutlinePathList& paths, int extrude) = 0;

protected:
    ~SpriteOutlineSource() = default;
};
