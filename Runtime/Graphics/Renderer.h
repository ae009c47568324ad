#pragma once
// The renderer base and the renderers that creation code and rectangles
// read: material slots, the mesh renderer's mesh, the sprite renderer's
// sprite. Drawing comes with the renderer subsystem.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/dynamic_array.h"

class Sprite;

class Renderer : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(Renderer, Norvo::Component, 25)
    DECLARE_OBJECT_SERIALIZE()
public:
    Renderer(MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    // No material slot.
    void Reset() override;
    // A renderer added from code has exactly one (empty) slot.
    void SmartReset() override;

    int GetMaterialCount() const { return int(m_Materials.size()); }
    PPtr<Object> GetMaterial(int index) const;
    // Indices below the count only.
    void SetMaterial(PPtr<Object> material, int index);
    void SetMaterialCount(int count);

private:
    dynamic_array<PPtr<Object> > m_Materials;
};

class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode) {}

    // Handed on by the game object's mesh filter.
    void SetSharedMesh(PPtr<Object> mesh) { m_Mesh = mesh; }
    PPtr<Object> GetSharedMesh() const { return m_Mesh; }

private:
    PPtr<Object> m_Mesh;
};

class SpriteRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212)
    DECLARE_OBJECT_SERIALIZE()
public:
    SpriteRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode) {}

    void Reset() override;
    // May be unset.
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetSprite(PPtr<Sprite> sprite) { m_Sprite = sprite; }

private:
    PPtr<Sprite> m_Sprite;
};

void RegisterClass_Renderer();
void RegisterClass_MeshRenderer();
void RegisterClass_SpriteRenderer();
