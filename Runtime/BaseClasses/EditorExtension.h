#pragma once
// Between Object and every scene and asset class; in the player it adds
// nothing but its class ID, and transfers nothing.
#include "Runtime/BaseClasses/BaseObject.h"

class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object, 18)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    ~EditorExtension() override { ThreadedCleanup(); }

    // This class's step of the destructor chain.
    void ThreadedCleanup() {}
};

// Stores the register hook.
void RegisterClass_EditorExtension();
