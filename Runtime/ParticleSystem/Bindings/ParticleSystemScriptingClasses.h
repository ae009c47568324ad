#pragma once
// The particle module's managed classes, looked up in the loaded engine
// assembly and kept in step with its reloads. A missing class stays null.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct ParticleSystemScriptingClasses
{
    MonoClass* particle = nullptr;
};

const ParticleSystemScriptingClasses& GetParticleSystemScriptingClasses();
ParticleSystemScriptingClasses* GetParticleSystemScriptingClassesPtr();
void InitializeParticleSystemScriptingClasses();
void CleanupParticleSystemScriptingClasses();
