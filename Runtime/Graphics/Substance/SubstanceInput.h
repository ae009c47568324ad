#pragma once
// One input of a procedural material's graph: what scripts see of it
// (names, value type, range, enum choices, component labels) and its
// current value.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cfloat>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Texture2D;

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The image of an image input.
    PPtr<Texture2D> texture;

    DECLARE_SERIALIZE(SubstanceValue)
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    DECLARE_SERIALIZE_NO_PPTR(SubstanceEnumItem)
};

// A value truncated toward zero, held to what an int holds; NaN gives 0.
// Input values come from scripts and files and may lie outside.
inline int TruncateInputValue(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int(value);
}

// The internalIndex of an input the linked graph does not have.
const uint32_t kNotLinkedInputIndex = UINT32_MAX;

struct SubstanceInput
{
    enum Flag : uint32_t
    {
        // Never hinted to the engine (set by the package).
        kFlagNoHint = 1,
        // Changed since the last hint pass.
        kFlagChanged = 2,
        kFlagCached = 4,
        // To be sent to the engine again (after loading or a dropped link).
        kFlagApply = 8,
        kFlagHasRange = 16,
    };

    // Property types (type) scripts see; the others are kinds of numbers.
    enum PropertyType
    {
        kPropertyBoolean = 0,
        kPropertyEnum = 7,
        kPropertyTexture = 8,
    };

    // Engine input types (internalType).
    enum InternalType
    {
        kTypeFloat1 = 0,
        kTypeFloat2 = 1,
        kTypeFloat3 = 2,
        kTypeFloat4 = 3,
        kTypeInteger1 = 4,
        kTypeImage = 5,
        kTypeString = 6,
        kTypeFont = 7,
        kTypeInteger2 = 8,
        kTypeInteger3 = 9,
        kTypeInteger4 = 10,
    };

    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    float step = 0.0f;
    // The input's UID after linking; not stored.
    uint32_t shuffledIdentifier = 0;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = kFlagApply;
    std::set<uint32_t> alteredTexturesUID;

    // Reading marks the input as not cached and to be applied.
    DECLARE_SERIALIZE(SubstanceInput)

    bool IsImage() const { return internalType == kTypeImage; }
    bool IsTextureProperty() const { return type == kPropertyTexture; }
    bool IsInteger() const;
    // Components of the value the type carries; -1 for types without any.
    static int ComponentCount(int internalType);

    // Copies, in order.
    std::vector<std::string> GetEnumOptions() const;
    std::vector<std::string> GetComponentLabels() const;
};
