#pragma once
// The internal calls of the legacy particle classes, and the module's record
// of the script class its particle arrays are made of.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct ParticlesLegacyScriptingClasses
{
    // NorvoEngine.Particle; null when the engine assembly lacks it.
    MonoClass* particle = nullptr;
};

void ExportParticlesLegacyBindings();

// Made on first use and looked up again after the script assemblies reload.
const ParticlesLegacyScriptingClasses* GetParticlesLegacyScriptingClasses();
void InitializeParticlesLegacyScriptingClasses();
void CleanupParticlesLegacyScriptingClasses();
