#pragma once
// Finding transforms by name or by '/'-separated paths of names, and
// building such paths. Names are the game objects' names, compared byte for
// byte. Nothing is logged: a path that does not resolve gives null.
#include "Runtime/Utilities/NorvoStr.h"
#include <string>

class Transform;

// Below transform: "a/b" is child b of child a, ".." the parent, "../c" a
// sibling, "" the transform itself; a path starting with '/' is absolute.
// With activeOnly the first level skips inactive children. Sibling names may
// repeat: a lookup that fails below one match tries the next.
Transform* FindRelativeTransformWithPath(Transform& transform, const char* path, bool activeOnly);
// From the active game objects (tagged ones first) whose name is the path's
// first component; a leading '/' allows only roots.
Transform* FindActiveTransformWithPath(const char* path);
// The names below root down to transform, top first; empty when transform is
// root. A root that is not an ancestor, or null, starts at the topmost one.
NorvoStr CalculateTransformPath(const Transform& transform, const Transform* root);
void AppendTransformPath(std::string& path, const char* name);
void AppendTransformPath(NorvoStr& path, const char* name);
// Pre-order over the subtree, the transform itself first.
Transform* FindTransformWithName(Transform* transform, const char* name);
