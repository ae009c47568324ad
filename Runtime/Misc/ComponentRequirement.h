#pragma once
// Which built-in components need, exclude or may repeat other components on
// one game object. Filled lazily from the class registry (rules stated for a
// class hold for every class derived from it); script components bring their
// own rules through their attributes.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Utilities/vector_set.h"

typedef vector_set<ClassIDType> ClassIDSet;

// Fills the tables once per process.
void InitComponentRequirements();
// The classes directly required (or conflicting); a class without rules gets
// an empty entry.
const ClassIDSet& FindRequiredComponentsForComponent(ClassIDType classID);
const ClassIDSet& FindConflictingComponents(ClassIDType classID);
// The class itself and its whole requirement closure, added to result.
void FindAllRequiredComponentsRecursive(ClassIDType classID, ClassIDSet& result);
// By exact class ID: a derived class is not covered by its base's entry.
bool DoesComponentAllowMultipleInclusion(ClassIDType classID);
// The nearest class in the base chain whose component may be replaced; -1.
ClassIDType GetAllowComponentReplacementClass(ClassIDType classID);

// One rule, entered for the class and every class derived from it.
void AddRequiredClassIMPL(ClassIDType classID, ClassIDType requiredClassID);
void AddConflictingClassIMPL(ClassIDType classID, ClassIDType conflictingClassID);
void AddAllowsMultipleInclusionIMPL(ClassIDType classID);
void AddAllowComponentReplacementIMPL(ClassIDType classID);

namespace ComponentRequirements
{
    void StaticInitialize(void*);
    void StaticDestroy(void*);
}
