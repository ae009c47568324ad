#include "Runtime/Director/PlayableController.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

PlayableController::~PlayableController()
{
    if (m_CustomData != 0)
        scripting_gchandle_free(m_CustomData);
}

void PlayableController::Bind(Playable* root, MonoObject* customData)
{
    // Only a free output takes the marker; a connected root stays connected.
    if (root != nullptr && !root->GetOutputs().empty() && root->GetOutputs()[0] == nullptr)
        root->SetOutputConnection(Playable::kPlayerMarker, 0);
    if (customData != nullptr)
        m_CustomData = scripting_gchandle_new(customData);
}
