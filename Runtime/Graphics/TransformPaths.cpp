/*
 * Resolves slash-separated paths to transforms and builds such paths from a transform upwards. A
 * relative lookup handles one component per call and recurses for the rest; when the rest starts
 * with a slash it switches to the search over active game objects, which in turn calls the
 * relative lookup for everything after the first component. Both directions share one recursion
 * counter, so paths that alternate between them are bounded as well. Building a path and searching
 * by plain name do not use that counter.
 */
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/BaseClasses/GameObjectManager.h"
#include "Runtime/Graphics/Transform.h"
#include <cstring>

namespace
{
    // Chains of ".." and names recurse once per component; beyond this
    // depth a lookup gives up.
    const int kMaxPathRecursion = 2000;
    // Shared by all nested lookups. It is back at its former value when a lookup returns,
    // whichever way it returns.
    int s_PathRecursionDepth = 0;

    // Counts one level for its lifetime. A copy would count down a second time without having
    // counted up, so copying is ruled out.
    class PathRecursionScope
    {
    public:
        PathRecursionScope() { ++s_PathRecursionDepth; }
        ~PathRecursionScope() { --s_PathRecursionDepth; }
        PathRecursionScope(const PathRecursionScope&) = delete;
        PathRecursionScope& operator=(const PathRecursionScope&) = delete;
        // Exactly 2000 nested calls still work; the 2001st gives up.
        bool TooDeep() const { return s_PathRecursionDepth > kMaxPathRecursion; }
    };

    // The component is a stretch of a longer path with no terminator of its own, so its length is
    // passed in. Checking the lengths first keeps "a" from matching "ab" and keeps memcmp within
    // the name.
    bool NameMatches(const Transform& transform, const char* component, size_t length)
    {
        const char* name = transform.GetName();
        return std::strlen(name) == length && std::memcmp(name, component, length) == 0;
    }

    // A transform without a game object counts as inactive.
    bool IsActiveTransform(const Transform& transform)
    {
        Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }

    // Matches the whole name at the start of the path, then hands the rest to the relative lookup.
    Transform* FindBelowGameObject(Norvo::GameObject& gameObject, const char* path, bool absolute)
    {
        const char* name = gameObject.GetName();
        const size_t length = std::strlen(name);
        // The character after the name must end the component: for the path "rx/c", an object
        // named "r" matches one byte but is turned down at 'x'. Reading path[length] stays in
        // bounds because the bytes before it matched a name without a terminator.
        if (std::strncmp(path, name, length) != 0 || (path[length] != '/' && path[length] != '\0'))
            return nullptr;
        const char* rest = path[length] == '/' ? path + length + 1 : path + length;
        Transform* transform = gameObject.GetTransformPtr();
        if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
            return nullptr;
        // Reached both for "r" and for "r/", so a trailing slash makes no difference.
        if (*rest == '\0')
            return transform;
        // Passing true filters inactive transforms directly below the start; deeper levels are not
        // filtered.
        return FindRelativeTransformWithPath(*transform, rest, true);
    }

    // An object whose name fits but whose remaining path fails does not end the search, so later
    // objects of the same name still get their turn.
    Transform* FindInList(Norvo::GameObjectManager::GameObjectList& list, const char* path, bool absolute)
    {
        for (ListNode<Norvo::GameObject>& node : list)
        {
            if (Transform* found = FindBelowGameObject(*node.GetData(), path, absolute))
                return found;
        }
        return nullptr;
    }

    template<class String>
    void AppendPathComponent(String& path, const char* name)
    {
        // No separator before the first name, since a leading slash would turn the path into an
        // absolute one.
        if (!path.empty())
            path += '/';
        path += name;
    }
}

Transform* FindRelativeTransformWithPath(Transform& transform, const char* path, bool activeOnly)
{
    // Must come before every return, so that each call is counted, including those that arrive
    // through an absolute path.
    PathRecursionScope scope;
    if (scope.TooDeep())
        return nullptr;
    // Ends the recursion for "" and also for a trailing slash, as "a/" leaves an empty rest after
    // a.
    if (*path == '\0')
        return &transform;
    if (std::strcmp(path, "..") == 0)
        return transform.GetParent();
    // Only an exact ".." component goes up; a name such as "..x" is looked up among the children.
    // Above a root there is nothing, so the result is null.
    if (std::strncmp(path, "../", 3) == 0)
    {
        Transform* parent = transform.GetParent();
        return parent != nullptr ? FindRelativeTransformWithPath(*parent, path + 3, false) : nullptr;
    }
    // Also reached in the middle of a path: for "a//b" the rest after child a is "/b", which
    // starts over from the roots.
    if (*path == '/')
        return FindActiveTransformWithPath(path);

    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? size_t(slash - path) : std::strlen(path);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr || (activeOnly && !IsActiveTransform(*child)) || !NameMatches(*child, path, length))
            continue;
        if (slash == nullptr)
            return child;
        // On failure the loop goes on to the next sibling of the same name. The filter is dropped
        // here, so it applies to one level only.
        if (Transform* found = FindRelativeTransformWithPath(*child, slash + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    const bool absolute = *path == '/';
    if (absolute)
        ++path;
    // The instance is tested before GetGameObjectManager is called. An empty path, or a lone
    // slash, names nothing and gives null.
    if (*path == '\0' || Norvo::GameObjectManager::s_Instance == nullptr)
        return nullptr;
    Norvo::GameObjectManager& manager = Norvo::GetGameObjectManager();
    // A tagged object wins over an untagged one of the same name, but only if the complete path
    // resolves below it.
    if (Transform* found = FindInList(manager.m_TaggedNodes, path, absolute))
        return found;
    return FindInList(manager.m_ActiveNodes, path, absolute);
}

NorvoStr CalculateTransformPath(const Transform& transform, const Transform* root)
{
    NorvoStr path;
    if (&transform == root)
        return path;
    // Climbs towards the root and puts each name in front. For b below a below r, with r as root,
    // the path grows from "b" to "a/b" and the walk stops before r is added.
    for (const Transform* walk = &transform;;)
    {
        if (path.empty())
            path = walk->GetName();
        else
            path = NorvoStr(walk->GetName()) + "/" + path;
        const Transform* parent = walk->GetParent();
        if (parent == nullptr || parent == root)
            break;
        walk = parent;
    }
    return path;
}

void AppendTransformPath(std::string& path, const char* name)
{
    AppendPathComponent(path, name);
}

void AppendTransformPath(NorvoStr& path, const char* name)
{
    AppendPathComponent(path, name);
}

// Compares whole names, so a slash has no special meaning here. The null test also covers null
// children met in the recursion.
Transform* FindTransformWithName(Transform* transform, const char* name)
{
    if (transform == nullptr)
        return nullptr;
    if (std::strcmp(transform->GetName(), name) == 0)
        return transform;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (Transform* found = FindTransformWithName(transform->GetChild(i), name))
            return found;
    }
    return nullptr;
}
