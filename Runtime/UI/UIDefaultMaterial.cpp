#include "Runtime/UI/UIDefaultMaterial.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"

namespace
{
    // An instance ID, so a destroyed material is noticed rather than used.
    PPtr<Norvo::Material> gDefaultUIMaterial;

    Shader* FindDefaultUIShader()
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
        // The built-in file, once graphics start-up has read its table.
        if (shader == nullptr && BuiltinResourceManager::AreResourcesInitialized())
            shader = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "UI/UI-Default.shader"));
        // Without the built-in shader the material still exists, so the
        // script side always gets one object; it draws with the default.
        return shader != nullptr ? shader : Shader::GetDefault();
    }
}

namespace UI
{
    Norvo::Material* GetDefaultUIMaterial()
    {
        if (Norvo::Material* material = gDefaultUIMaterial)
            return material;
        Norvo::Material* material = nullptr;
        if (Shader* shader = FindDefaultUIShader())
        {
            material = Norvo::Material::CreateMaterial(*shader, kDefaultUIMaterialHideFlags, false);
        }
        else
        {
            material = CreateObjectFromCode<Norvo::Material>();
            if (material != nullptr)
                material->SetHideFlags(kDefaultUIMaterialHideFlags);
        }
        if (material == nullptr)
            return nullptr;
        material->SetName("Default UI Material");
        gDefaultUIMaterial = material;
        return material;
    }

    void DestroyDefaultUIMaterial()
    {
        if (Norvo::Material* material = gDefaultUIMaterial)
            DestroySingleObject(material);
        gDefaultUIMaterial = PPtr<Norvo::Material>();
    }
}
