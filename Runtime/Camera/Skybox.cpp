#include "Runtime/Camera/Skybox.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
    // The type-tree flag the sky material reference carries in files.
    const TransferMetaFlags kCustomSkyboxMetaFlags = TransferMetaFlags(2048);
}

int32_t Skybox::m_DisableSun = 0;

template<class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kCustomSkyboxMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(Skybox)

Skybox::Skybox(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Skybox::~Skybox() = default;

void Skybox::SetMaterial(Norvo::Material* material) { m_CustomSkybox = material; }

Norvo::Material* Skybox::GetMaterial() const { return m_CustomSkybox; }

Norvo::Material* GetCameraSkyboxMaterial(const Camera& camera)
{
    if (Norvo::GameObject* gameObject = camera.GetGameObjectPtr())
    {
        const Skybox* skybox = dynamic_cast<const Skybox*>(gameObject->QueryComponentImplementation(Skybox::kClassID));
        if (skybox != nullptr && skybox->GetEnabled())
            if (Norvo::Material* material = skybox->GetMaterial())
                return material;
    }
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void Skybox::RegisterClass() { RegisterObjectClass<Skybox>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION(Skybox)
