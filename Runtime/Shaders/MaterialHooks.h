#pragma once
#include "Runtime/Core/Hook.h"
// How code below the shader system makes and uses a material: the shader
// system installs these operations when it starts. Without them no material
// can be made.
class Object;

struct MaterialHooks
{
    // A new material using the shader, created from code with the hide flags.
    Object* (*createMaterial)(Object* shader, int hideFlags, bool);
    void (*setTexture)(Object* material, const char* propertyName, Object* texture);
    // Sets the pass up on the device; answers the pass's channel assignment.
    int (*setPassSlow)(Object* material, int passIndex, int subShaderIndex, bool);
};

// Null when the shader system has installed none.
extern HookSlot<const MaterialHooks*> gMaterialHooks;
// Null removes them; the record must outlive its installation.
