/*
 * Turns instance IDs and object pointers into typed pointers, finds a material's meta pass, makes
 * debug colours and lists the active light-probe groups. The typed lookups go through one
 * exact-class check, so a missing object and one of another class both come back as null.
 */
#include "Runtime/GI/GIObjectHelpers.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Terrain/Terrain.h"

namespace
{
    // Compares class IDs for equality, so an object of a derived class is rejected too: a skinned
    // mesh renderer is not returned as a MeshRenderer. The static_cast is valid because the check
    // comes first.
    template<class T>
    T* ExactlyOf(Object* object)
    {
        return object != nullptr && object->GetClassID() == T::kClassID ? static_cast<T*>(object) : nullptr;
    }

    // 1 / 8388607 rounded to single precision.
    const float kLow23BitsScale = 1.0f / 8388607.0f;
}

Object* GetObjectFromInstanceId(int instanceID)
{
    return Object::IDToPointer(instanceID);
}

MeshRenderer* GetRendererFromInstanceId(int instanceID)
{
    return ExactlyOf<MeshRenderer>(GetObjectFromInstanceId(instanceID));
}

Terrain* GetTerrainFromInstanceId(int instanceID)
{
    return ExactlyOf<Terrain>(GetObjectFromInstanceId(instanceID));
}

Light* GetLightFromInstanceId(int instanceID)
{
    return ExactlyOf<Light>(GetObjectFromInstanceId(instanceID));
}

LightProbeGroup* GetLightProbeGroupFromInstanceId(int instanceID)
{
    return ExactlyOf<LightProbeGroup>(GetObjectFromInstanceId(instanceID));
}

MeshRenderer* GetRendererFromObject(Object* object)
{
    return ExactlyOf<MeshRenderer>(object);
}

Mesh* GetMeshFromObject(const Object* object)
{
    // The const_cast only lets the shared check accept the pointer; the result is held as const
    // again.
    const MeshRenderer* renderer = ExactlyOf<MeshRenderer>(const_cast<Object*>(object));
    return renderer != nullptr ? renderer->GetMeshUsedForRendering() : nullptr;
}

void GetMetaShaderPass(const Norvo::Material& material, const Prismal::Pass*& pass, int& passIndex)
{
    // Both outputs are set before any early return, so callers may pass uninitialised variables,
    // as GetMetaShaderPassIndex does.
    pass = nullptr;
    passIndex = -1;
    const Shader* shader = material.GetShader();
    const Prismal::IntShader* prismal = shader != nullptr ? shader->GetShader() : nullptr;
    const Prismal::SubShader* active = prismal != nullptr ? prismal->GetActiveSubShader() : nullptr;
    if (active == nullptr)
        return;
    const Prismal::SubShader& subShader = *active;
    // Walking down from the last pass makes the first match the highest-indexed one. With no valid
    // passes the loop is skipped and the outputs stay null and -1.
    for (int i = subShader.GetValidPassCount() - 1; i >= 0; --i)
    {
        const Prismal::Pass* candidate = subShader.GetPass(i);
        if (candidate != nullptr && candidate->GetState().GetLightMode() == Prismal::kPassMeta)
        {
            pass = candidate;
            passIndex = i;
            return;
        }
    }
}

int GetMetaShaderPassIndex(const Norvo::Material& material)
{
    const Prismal::Pass* pass;
    int index;
    GetMetaShaderPass(material, pass, index);
    return index;
}

ColorRGBAf GenerateRandomColor(Rand& rand, const ColorRGBAf* mixWith)
{
    // Three separate statements fix the order of the draws as red, green, blue; as constructor
    // arguments their order would be unspecified, and the same seed could give other colours. The
    // mask keeps values from 0 to 8388607, which scale to 0 through 1.
    const float r = float(rand.Get() & 0x7FFFFF) * kLow23BitsScale;
    const float g = float(rand.Get() & 0x7FFFFF) * kLow23BitsScale;
    const float b = float(rand.Get() & 0x7FFFFF) * kLow23BitsScale;
    ColorRGBAf color(r, g, b, 1.0f);
    if (mixWith != nullptr)
    {
        color = ColorRGBAf((color.r + mixWith->r) * 0.5f, (color.g + mixWith->g) * 0.5f, (color.b + mixWith->b) * 0.5f,
                           (color.a + mixWith->a) * 0.5f);
        // The average above also mixed alpha, so a mixWith alpha of 0 would have left 0.5 here.
        color.a = 1.0f;
    }
    return color;
}

ColorRGBAf GenerateMixedColor(const ColorRGBA32& a, const ColorRGBAf& b)
{
    // The byte channels are brought to the 0 to 1 range before averaging: red 255 mixed with red 0
    // gives 0.5. Neither input's alpha is used.
    return ColorRGBAf((a.r / 255.0f + b.r) * 0.5f, (a.g / 255.0f + b.g) * 0.5f, (a.b / 255.0f + b.b) * 0.5f, 1.0f);
}

namespace gi
{
    void ExtractLightProbeGroupsRuntime(dynamic_array<LightProbeGroup*>& groups)
    {
        static ProfilerInformation marker("ExtractLightProbeGroupsRuntime", kGroupLighting);
        PROFILER_AUTO(marker);
        groups.clear();
        for (ListNode<LightProbeGroup>& node : GetLightProbeGroups())
        {
            LightProbeGroup* group = node.GetData();
            // A group may have no game object, so that is tested before asking whether the object
            // is active.
            const Norvo::GameObject* gameObject = group != nullptr ? group->GetGameObjectPtr() : nullptr;
            if (gameObject != nullptr && gameObject->IsActive())
                groups.push_back(group);
        }
    }
}
