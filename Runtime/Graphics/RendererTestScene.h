#pragma once
// Test support: a renderer scene of plain arrays, installed for the
// fixture's lifetime, that removes by moving the last node into the gap,
// marks dirty bounds as the real scene does, and logs what renderers asked
// of it.
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererSceneInterface.h"
#include "Runtime/Utilities/LogAssert.h"
#include <functional>
#include <vector>

class RecordingRendererScene : public Norvo::IRendererScene
{
public:
    RecordingRendererScene() : m_Previous(Norvo::GetIRendererScene()) { Norvo::SetIRendererScene(this); }
    ~RecordingRendererScene() override { Norvo::SetIRendererScene(m_Previous); }
    RecordingRendererScene(const RecordingRendererScene&) = delete;
    RecordingRendererScene& operator=(const RecordingRendererScene&) = delete;

    int AddRenderer(BaseRenderer& renderer) override
    {
        adds.push_back(&renderer);
        SceneNode node;
        node.renderer = &renderer;
        nodes.push_back(node);
        bounds.push_back(AABB());
        if (onAdd)
            onAdd(renderer);
        return int(nodes.size()) - 1;
    }

    BaseRenderer* RemoveRenderer(int handle) override
    {
        if (handle < 0 || size_t(handle) >= nodes.size())
        {
            ErrorString("Invalid SceneHandle");
            return nullptr;
        }
        BaseRenderer* removed = nodes[size_t(handle)].renderer;
        removals.push_back(removed);
        if (size_t(handle) + 1 != nodes.size())
        {
            nodes[size_t(handle)] = nodes.back();
            bounds[size_t(handle)] = bounds.back();
            nodes[size_t(handle)].renderer->NotifySceneHandleChange(handle);
        }
        nodes.pop_back();
        bounds.pop_back();
        return removed;
    }

    SceneNode& GetNode(int handle) override { return nodes[size_t(handle)]; }
    void SetBounds(int handle, const AABB& value) override { bounds[size_t(handle)] = value; }
    // As the real scene: a node already marked is not listed again.
    void AddDirtyBounds(int handle) override
    {
        SceneNode& node = nodes[size_t(handle)];
        if (node.boundsDirty)
            return;
        node.boundsDirty = true;
        dirty.push_back(handle);
    }

    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int> dirty;
    std::vector<BaseRenderer*> adds;
    std::vector<BaseRenderer*> removals;
    // Runs inside AddRenderer, after the node exists.
    std::function<void(BaseRenderer&)> onAdd;

private:
    Norvo::IRendererScene* m_Previous;
};
