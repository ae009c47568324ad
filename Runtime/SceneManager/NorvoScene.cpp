#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/Graphics/Transform.h"

NorvoScene::~NorvoScene()
{
    // The roots outlive their scene here; they must not keep pointing at it.
    while (!m_Roots.empty())
    {
        Transform* root = m_Roots.front().GetData();
        m_Roots.front().RemoveFromList();
        if (root->GetSceneInternal() == this)
            root->SetSceneInternal(nullptr);
    }
}

void NorvoScene::AddRootToScene(NorvoScene& scene, Transform& transform)
{
    ListNode<Transform>& node = transform.GetSceneRootNode();
    if (!node.IsInList())
        scene.m_Roots.push_back(node);
    transform.SetSceneInternal(&scene);
}

void NorvoScene::RemoveRootFromScene(Transform& transform, bool)
{
    transform.GetSceneRootNode().RemoveFromList();
}
