#pragma once
// One billboard: its size, the cut-out shape that is drawn and the atlas
// images among which the billboard shader picks by viewing angle. The values
// live in a counted SharedBillboardData that renderers and draw jobs hold;
// every change copies it first when somebody else holds it. The asset keeps
// the renderers that cache it and tells them when its size changes or it goes.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"
#include "Runtime/Utilities/LinkedList.h"

struct MessageIdentifier;
namespace Norvo { class Material; }

class BillboardAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(BillboardAsset, NamedObject, 226)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef ListNode<Object> UserNode;
    typedef List<UserNode> UserList;

    BillboardAsset(MemLabelId label, ObjectCreationMode mode);
    ~BillboardAsset() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Tells the users the asset goes, lets them go, then drops the data.
    void MainThreadCleanup() override;

    float GetWidth() const { return m_Data->width; }
    float GetHeight() const { return m_Data->height; }
    float GetBottom() const { return m_Data->bottom; }
    int GetNumImages() const { return int(m_Data->imageTexCoords.size()); }
    int GetNumVertices() const { return int(m_Data->vertices.size()); }
    int GetNumIndices() const { return int(m_Data->indices.size()); }
    // Around the vertical axis through the origin, from bottom to bottom + height.
    AABB GetBounds() const;

    // One more reference for the caller, who releases it.
    SharedBillboardData* AcquireBillboardData() const;
    // For drawing on the main thread; no reference taken.
    const SharedBillboardData& GetBillboardData() const { return *m_Data; }

    // Changed sizes tell every user "OnDidModifyBillboardBounds".
    void SetWidth(float width);
    void SetHeight(float height);
    void SetBottom(float bottom);
    // No message. A shape draws only while its indices stay below its vertex
    // count and that count fits 16-bit indices; otherwise one error is logged.
    void SetImages(const dynamic_array<Vector4f>& images);
    void SetVertices(const dynamic_array<Vector2f>& vertices);
    void SetIndices(const dynamic_array<uint16_t>& indices);

    PPtr<Norvo::Material> GetMaterial() const { return m_Material; }
    // Renderers that already cached the asset keep their material.
    void SetMaterial(PPtr<Norvo::Material> material) { m_Material = material; }

    // A private copy of the data when it is shared.
    void UnshareData();
    // To every user, with the asset as data; a user may leave while told.
    void NotifyObjectUsers(const MessageIdentifier& message);
    UserList& GetUsers() { return m_Users; }

private:
    void SetSizeValue(float SharedBillboardData::*field, float value);
    // Marks the shape drawable or not, with one error for a shape that is not.
    void ValidateGeometry();

    SharedBillboardData* m_Data;
    PPtr<Norvo::Material> m_Material;
    UserList m_Users;
};

void RegisterClass_BillboardAsset();
