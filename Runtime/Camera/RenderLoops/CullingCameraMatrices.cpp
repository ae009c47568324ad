/*
 * Swaps a camera's view and projection for the culling ones in the constructor and puts the old
 * state back in the destructor, so the camera must outlive the object.
 */
#include "Runtime/Camera/RenderLoops/CullingCameraMatrices.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"

ScopedCullingCameraMatrices::ScopedCullingCameraMatrices(Camera* camera, const SceneCullingParameters* culling)
    : m_Camera(culling != nullptr ? camera : nullptr)
{
    if (m_Camera == nullptr)
        return;
    // Read before the setters below overwrite the camera's matrices.
    m_ImplicitView = m_Camera->IsWorldToCameraImplicit();
    m_ImplicitProjection = m_Camera->IsProjectionImplicit();
    m_View = m_Camera->GetWorldToCameraMatrix();
    m_Projection = m_Camera->GetProjectionMatrix();
    m_Camera->SetWorldToCameraMatrix(culling->worldToCameraMatrix);
    m_Camera->SetProjectionMatrix(culling->projectionMatrix);
}

ScopedCullingCameraMatrices::~ScopedCullingCameraMatrices()
{
    if (m_Camera == nullptr)
        return;
    if (m_ImplicitView)
        m_Camera->ResetWorldToCameraMatrix();
    else
        m_Camera->SetWorldToCameraMatrix(m_View);
    if (m_ImplicitProjection)
        m_Camera->ResetProjectionMatrix();
    else
        m_Camera->SetProjectionMatrix(m_Projection);
}
