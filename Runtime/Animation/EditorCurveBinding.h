#pragma once
// A clip curve's key as text, before hashing: the transform path below the
// animated root, the property, the class of the animated component, its
// script for script components, and whether the curve holds references.
#include "Runtime/Core/Containers/String.h"

class MonoScript;

struct EditorCurveBinding
{
    core::string path;
    core::string attribute;
    int classID = 0;
    MonoScript* script = nullptr;
    bool isPPtrCurve = false;
};
