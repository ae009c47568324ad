#pragma once
// Sits beside a tree's renderer and, before each camera draws it, writes the
// renderer's wind: the tree-wind simulation of its asset when the material
// asks for it, else the plain wind of the zones. The LODs of one tree share
// one simulation through the first mesh renderer naming the same asset.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"

class MonoBehaviour;
class Renderer;
namespace Norvo { class Material; }
struct SpeedTreeLocalWind;

class Tree : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(Tree, Norvo::Component, 193)
    DECLARE_OBJECT_SERIALIZE()
public:
    Tree(MemLabelId label, ObjectCreationMode mode);
    ~Tree() override;
    static void InitializeClass();
    static void CleanupClass() {}
    void ThreadedCleanup() {}

    void OnWillRenderObject();
    // True when the wind ended up enabled.
    bool ComputeSpeedTreeWindProperties(SpeedTreeWindAsset& asset);
    void WillDestroyComponent() override;
    int CalculateSupportedMessages() override;

    // The editor's tree data; nothing in the player.
    void SetTreeData(PPtr<MonoBehaviour>) {}
    PPtr<MonoBehaviour> GetTreeData() const { return PPtr<MonoBehaviour>(); }

    PPtr<SpeedTreeWindAsset> m_SpeedTreeWindAsset;
    float m_LastWindUpdateTime = -1.0f;
    SpeedTreeLocalWind* m_LocalWind = nullptr;
    SpeedTreeWindTimes m_WindTimes;
};

// The tree on the renderer's game object, of exactly this class.
Tree* ExactTreeOf(const Renderer& renderer);
// Materials not set up for tree wind carry no "_WindQuality", or 0 (a NaN counts as set).
bool TreeMaterialWantsWind(Norvo::Material* material);

void RegisterClass_Tree();
