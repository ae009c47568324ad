/*
 * Flattens a transform tree into a pre-order list, scores its entries against a skeleton and
 * returns the highest scorer. With a transform hierarchy, the score comes from a recursive walk
 * that hashes paths step by step and compares them with the skeleton's node ids; otherwise direct
 * children are compared by name alone. A candidate's own name takes no part in its score: hashing
 * starts at its children.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

namespace NorvoEngine
{
namespace Animation
{
// Extends the unfinished parent state by one name per child, so the path above is not hashed
// again. startIndex must not be negative; with no children the loop does not run, so the modulo
// never divides by zero. childState is left untouched when nothing matches.
Transform* FindChildWithID(Transform* parent, std::uint32_t parentState, std::uint32_t id, std::uint32_t& childState, int startIndex)
{
    const int count = parent != nullptr ? parent->GetChildrenCount() : 0;
    for (int k = 0; k < count; ++k)
    {
        Transform* child = parent->GetChild((startIndex + k) % count);
        if (child == nullptr)
            continue;
        const std::uint32_t state = AppendPathToHash(parentState, child->GetName());
        if (CRCDone(state) == id)
        {
            childState = state;
            return child;
        }
    }
    return nullptr;
}

int HiearchyMatches(Transform* candidate, const kinetra::skeleton::Skeleton* skeleton, int parentNode, std::uint32_t parentState)
{
    if (candidate == nullptr || skeleton == nullptr || parentNode < 0)
        return 0;
    int matches = 0;
    int found = 0;
    const int children = candidate->GetChildrenCount();
    // Parents precede their children, so a node's children lie after it.
    for (std::uint32_t i = std::uint32_t(parentNode) + 1; i < skeleton->m_Count; ++i)
    {
        // With no children, the modulo below would divide by zero.
        if (skeleton->m_Node[i].m_ParentId != parentNode || children == 0)
            continue;
        std::uint32_t childState = 0;
        // Starting at the number of matches so far finds children in skeleton order at the first
        // probe.
        Transform* child = FindChildWithID(candidate, parentState, skeleton->m_ID[i], childState, found % children);
        if (child == nullptr)
            continue;
        // Only a matched child is descended into, so a missing node hides its whole branch from
        // the score.
        matches += 1 + HiearchyMatches(child, skeleton, int(i), childState);
        ++found;
    }
    return matches;
}

// nameIDs must hold one hash for each skeleton node.
int HiearchyMatchesOpt(Transform* candidate, const kinetra::skeleton::Skeleton* skeleton, const std::uint32_t* nameIDs)
{
    if (candidate == nullptr || skeleton == nullptr || nameIDs == nullptr)
        return 0;
    int matches = 0;
    for (int c = 0; c < candidate->GetChildrenCount(); ++c)
    {
        Transform* child = candidate->GetChild(c);
        if (child == nullptr)
            continue;
        const std::uint32_t hash = ComputePathHash(child->GetName());
        for (std::uint32_t i = 0; i < skeleton->m_Count; ++i)
            if (nameIDs[i] == hash)
                ++matches;
    }
    return matches;
}

void BuildTransformList(Transform& root, dynamic_array<Transform*>& list)
{
    list.push_back(&root);
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* child = root.GetChild(i))
            BuildTransformList(*child, list);
}

Transform* FindAvatarRoot(const kinetra::skeleton::Skeleton* skeleton, const std::uint32_t* nameIDs, Transform& root, bool hasTransformHierarchy)
{
    if (skeleton == nullptr)
        return nullptr;
    dynamic_array<Transform*> list(kMemTempAlloc);
    list.reserve(std::size_t(skeleton->m_Count) * 2);
    BuildTransformList(root, list);
    Transform* best = nullptr;
    int bestScore = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // Node 0 stands for the candidate itself, so the path state starts empty.
        const int score = hasTransformHierarchy ? HiearchyMatches(list[i], skeleton, 0, CRCBegin())
                                                : HiearchyMatchesOpt(list[i], skeleton, nameIDs);
        if (score > bestScore)
        {
            bestScore = score;
            best = list[i];
        }
        // No later candidate has more transforms below it than remain in the list.
        if (std::size_t(bestScore) >= list.size() - i - 1)
            break;
    }
    return best;
}
} // namespace Animation
} // namespace NorvoEngine
