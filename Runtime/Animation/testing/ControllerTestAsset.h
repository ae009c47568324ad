#pragma once
// Test support for controller assets: a small controller constant made in
// code (2 layers over one machine of 3 states, a 1D blend tree over 2 clips,
// 4 parameters) and the asset's streamed form written field by field, in
// either byte order, from a constant and the lists around it.
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kinetra { namespace animation { struct ControllerConstant; } }

namespace controllertest
{
// Name hashes of the test controller, each with its text.
enum : std::uint32_t
{
    kIdleState = 0x1001u,
    kBlendState = 0x1002u,
    kEmptyState = 0x1003u,
    kSpeedParam = 0x2001u,
    kJumpParam = 0x2002u,
    kCountParam = 0x2003u,
    kBlendParam = 0x2004u,
    kBaseLayer = 0x3001u,
    kUpperLayer = 0x3002u
};

struct TestControllerConstant
{
    // The leaves play clips 0 and 1; the idle state plays clip 0.
    TestControllerConstant();
    TestControllerConstant(const TestControllerConstant&) = delete;
    TestControllerConstant& operator=(const TestControllerConstant&) = delete;

    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant;
};

typedef std::vector<std::pair<std::uint32_t, std::string>> TOSEntries;

struct BehaviourRange
{
    std::uint32_t stateID;
    std::int32_t layer;
    std::uint32_t start;
    std::uint32_t count;
};

// The lists stored around the constant; references are instance IDs.
struct ControllerAssetLists
{
    TOSEntries tos;
    std::vector<int> clips;
    std::vector<BehaviourRange> ranges;
    std::vector<std::uint32_t> indices;
    std::vector<int> behaviours;
};

// The text of every hash of the test controller.
TOSEntries TestControllerNames();

// The asset as the streamed reader expects it: name, size, the constant
// (null: an empty one), then the lists in the order given.
std::vector<std::uint8_t> WriteControllerAsset(bool swap, const std::string& name, std::uint32_t controllerSize,
                                               kinetra::animation::ControllerConstant* constant, const ControllerAssetLists& lists);

// Offset of the stored size: after the name's length word, bytes and padding.
inline std::size_t ControllerSizeOffset(const std::string& name) { return 4 + (name.size() + 3) / 4 * 4; }
} // namespace controllertest

class Object;
class TypeTree;
namespace controllertest
{
// One state as builds of the older record versions stored it: a state of
// version 2 that names its clips through leaf infos, over one 1D blend tree
// of version 1 (a root holding its thresholds itself, then one leaf per
// stored clip id).
struct OlderLeafInfo
{
    std::vector<std::uint32_t> clipIDs;
    std::uint32_t indexOffset;
};

struct OlderState
{
    std::uint32_t nameID;
    std::vector<std::int32_t> treeIndices;
    std::vector<OlderLeafInfo> leafInfos;
    std::vector<std::uint32_t> leafClipIDs;
    std::vector<float> thresholds;
    float cycleOffset;
};

// A whole controller asset in the older form: one layer (stored under the
// human-layer name) over one machine of the given states, one float
// parameter (kBlendParam) driving every tree, and the state paths under
// their older name "m_ID". Gives the type tree the file keeps and the
// stream, in either byte order.
struct OlderControllerAsset
{
    std::string name;
    std::vector<OlderState> states;
    std::vector<int> clips;
    TOSEntries tos;
};

void WriteOlderControllerAsset(const OlderControllerAsset& asset, bool swap, TypeTree& tree, std::vector<std::uint8_t>& bytes);
// The object's read by name against a stored type tree.
void ReadObjectByName(Object& object, const TypeTree& tree, const std::vector<std::uint8_t>& stored, bool swap);

// The object's own streamed read and (native order) write.
void ReadObjectStream(Object& object, const std::vector<std::uint8_t>& stored, bool swap);
std::vector<std::uint8_t> WriteObjectStream(Object& object);
} // namespace controllertest
