#pragma once
// The script classes the 2D physics writes records into, looked up by name in
// the engine assembly and rebuilt after every assembly load, with the layout
// of the value types as the loaded classes give it. Also the writers of those
// records: hits, and the collision argument of contact messages.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstdint>

struct Collision2D;
struct RaycastHit2D;

struct Physics2DScriptingClasses
{
    MonoClass* collision2D = nullptr;
    // Null when missing or when its fields do not lie as the engine writes them.
    MonoClass* contactPoint2D = nullptr;
    MonoClass* raycastHit2D = nullptr;
    uint32_t contactPoint2DSize = 0;
    uint32_t raycastHit2DSize = 0;
    // Where the object references sit inside the values.
    uint32_t raycastHit2DColliderOffset = 0;
    uint32_t contactPoint2DColliderOffset = 0;
    uint32_t contactPoint2DOtherColliderOffset = 0;
};

// Builds the record on first use and keeps it in step with assembly loads.
const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
Physics2DScriptingClasses* GetPhysics2DScriptingClassesPtr();
void InitializePhysics2DScriptingClasses();
void CleanupPhysics2DScriptingClasses();

// One hit into element index of a "RaycastHit2D" array, or into a single
// record the script passed by reference; the collider becomes its script object.
void WriteScriptRaycastHit2D(MonoArray* array, uint32_t index, const RaycastHit2D& hit);
void WriteScriptRaycastHit2DRecord(void* record, const RaycastHit2D& hit);

// The "Collision2D" a contact message hands to one side of the pair.
MonoObject* ConvertCollision2DToScript(Collision2D* collision);
