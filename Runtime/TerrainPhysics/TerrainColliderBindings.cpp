// The internal calls of NorvoEngine.TerrainCollider: its terrain data.
#include "Runtime/TerrainPhysics/TerrainColliderBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

using namespace bindings;

namespace
{
    // The line is passed in because __LINE__ written here would name this helper instead of the
    // calling function.
    BindingSite ColliderSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("TerrainPhysics"), line}; }

    MonoObject* TerrainCollider_Get_Custom_PropTerrainData(MonoObject* self)
    {
        CheckMainThread("get_terrainData", ColliderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<TerrainCollider>(self).GetTerrainData());
    }

    // A null value, or one without a native object, becomes ID 0. SetTerrainData then takes the
    // old shape away and builds none, unless the reference was empty already, in which case
    // nothing happens.
    void TerrainCollider_Set_Custom_PropTerrainData(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_terrainData", ColliderSite(__LINE__));
        TerrainCollider& collider = InstanceOrRaise<TerrainCollider>(self);
        TerrainData* data = NativeOf<TerrainData>(value);
        collider.SetTerrainData(PPtr<TerrainData>(data != nullptr ? data->GetInstanceID() : 0));
    }

    // Pairs each managed method name with its native function. The strings must match the managed
    // declarations exactly, or the calls aren't found.
    const ICallEntry kTerrainColliderCalls[] = {
        NORVO_ICALL("NorvoEngine.TerrainCollider::get_terrainData", TerrainCollider_Get_Custom_PropTerrainData),
        NORVO_ICALL("NorvoEngine.TerrainCollider::set_terrainData", TerrainCollider_Set_Custom_PropTerrainData),
    };
}

void ExportTerrainColliderBindings()
{
    RegisterICalls(kTerrainColliderCalls);
}
