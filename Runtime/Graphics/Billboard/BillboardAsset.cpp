/*
 * Keeps a billboard's size, image coordinates and geometry in a reference-counted block that
 * others can hold at the same time. Setters, Reset and loading first make sure the asset is the
 * sole holder, copying the block if needed, so other holders keep the values they acquired. Size
 * changes, loading and deletion are announced to the objects in the user list. The block is gone
 * after MainThreadCleanup, so data access must come before it.
 */
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <type_traits>

BillboardAsset::BillboardAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Data(new (label) SharedBillboardData(label))
{
    Reset();
}

BillboardAsset::~BillboardAsset()
{
    m_Users.clear();
    // Normally released by MainThreadCleanup.
    if (m_Data != nullptr)
        m_Data->Release();
}

void BillboardAsset::RegisterClass()
{
    RegisterObjectClass<BillboardAsset>(kClassSealed);
}

void BillboardAsset::Reset()
{
    Super::Reset();
    // Other holders of the block keep its old contents; only the asset's own copy is emptied.
    UnshareData();
    m_Data->width = m_Data->height = m_Data->bottom = 0.0f;
    m_Data->imageTexCoords.clear_and_free();
    m_Data->vertices.clear_and_free();
    m_Data->indices.clear_and_free();
    // An empty billboard counts as valid, set directly so that no error is logged.
    m_Data->SetGeometryValid(true);
}

void BillboardAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::MainThreadCleanup()
{
    // Users are told first, while the data still exists and the list still holds them. The pointer
    // is then set to null so that the destructor does not release it again.
    NotifyObjectUsers(kDidDeleteBillboard);
    m_Users.clear();
    if (m_Data != nullptr)
    {
        m_Data->Release();
        m_Data = nullptr;
    }
    Super::MainThreadCleanup();
}

AABB BillboardAsset::GetBounds() const
{
    const float width = m_Data->width, height = m_Data->height;
    // Width is also used for the depth. Width 2, height 4 and bottom 1 give centre (0, 3, 0) and
    // half sizes (1, 2, 1), so y runs from 1 to 5.
    return AABB(Vector3f(0.0f, m_Data->bottom + height * 0.5f, 0.0f), Vector3f(width * 0.5f, height * 0.5f, width * 0.5f));
}

// The caller owns the added reference and must release it. While it is held, the next setter works
// on a copy.
SharedBillboardData* BillboardAsset::AcquireBillboardData() const
{
    m_Data->AddRef();
    return m_Data;
}

void BillboardAsset::UnshareData()
{
    if (m_Data->GetRefCount() == 1)
        return;
    // Copied before the release, since the old block is the source. References into the earlier
    // m_Data no longer point at the asset's data afterwards.
    SharedBillboardData* copy = new (m_Data->GetMemoryLabel()) SharedBillboardData(*m_Data);
    m_Data->Release();
    m_Data = copy;
}

void BillboardAsset::SetSizeValue(float SharedBillboardData::*field, float value)
{
    const float current = m_Data->*field;
    // Setting an equal value neither copies nor notifies. A NaN on either side counts as a change.
    if (!std::isnan(current) && !std::isnan(value) && current == value)
        return;
    UnshareData();
    m_Data->*field = value;
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::SetWidth(float width) { SetSizeValue(&SharedBillboardData::width, width); }
void BillboardAsset::SetHeight(float height) { SetSizeValue(&SharedBillboardData::height, height); }
void BillboardAsset::SetBottom(float bottom) { SetSizeValue(&SharedBillboardData::bottom, bottom); }

void BillboardAsset::SetImages(const dynamic_array<Vector4f>& images)
{
    UnshareData();
    // Skips assigning the array to itself when the caller passes the asset's own one.
    if (&images != &m_Data->imageTexCoords)
        m_Data->imageTexCoords = images;
}

void BillboardAsset::SetVertices(const dynamic_array<Vector2f>& vertices)
{
    UnshareData();
    if (&vertices != &m_Data->vertices)
        m_Data->vertices = vertices;
    // Checked after each setter, so replacing both arrays can report an error in between, for
    // instance when indices arrive before their vertices.
    ValidateGeometry();
}

void BillboardAsset::SetIndices(const dynamic_array<uint16_t>& indices)
{
    UnshareData();
    if (&indices != &m_Data->indices)
        m_Data->indices = indices;
    ValidateGeometry();
}

void BillboardAsset::ValidateGeometry()
{
    // Bad geometry is kept and only flagged. The flag lies in the shared block, so callers unshare
    // first.
    const bool valid = m_Data->HasAddressableGeometry();
    m_Data->SetGeometryValid(valid);
    if (!valid)
        ErrorStringObject(Format("Billboard '%s' is not drawn: its %zu indices must address its %zu vertices, and it may have "
                                 "at most %d vertices.",
                                 GetName(), m_Data->indices.size(), m_Data->vertices.size(),
                                 int(SharedBillboardData::kMaxVertexCount)),
                          this);
}

void BillboardAsset::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetData(static_cast<Object*>(this), kClassID);
    // The next node is read first: a user may unlink itself while told.
    for (UserList::iterator it = m_Users.begin(); it != m_Users.end();)
    {
        Object* user = (*it).GetData();
        ++it;
        if (user != nullptr)
            Norvo::SendMessageDirect(*user, message, data);
    }
}

template<class TransferFunction>
void BillboardAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the material is a reference.
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_Material, "material");
        return;
    }
    transfer.SetVersion(2);
    // Reading overwrites the block, so it must be unshared before the reference below is taken.
    if (transfer.IsReading())
        UnshareData();
    SharedBillboardData& data = *m_Data;
    transfer.Transfer(data.width, "width");
    transfer.Transfer(data.bottom, "bottom");
    transfer.Transfer(data.height, "height");
    transfer.Transfer(data.imageTexCoords, "imageTexCoords");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older files flag rotated images apart; now the signs of z and w say it.
        dynamic_array<uint8_t> rotated(kMemTempAlloc);
        transfer.Transfer(rotated, "rotated");
        // The two arrays may differ in length. A flagged image with z 0.5 and w 0.25 becomes -0.5
        // and -0.25.
        const size_t count = std::min(rotated.size(), data.imageTexCoords.size());
        for (size_t i = 0; i < count; ++i)
        {
            if (rotated[i] != 0)
            {
                data.imageTexCoords[i].z = -data.imageTexCoords[i].z;
                data.imageTexCoords[i].w = -data.imageTexCoords[i].w;
            }
        }
    }
    transfer.Transfer(data.vertices, "vertices");
    transfer.Transfer(data.indices, "indices");
    transfer.Align();
    transfer.Transfer(m_Material, "material");
    if (transfer.IsReading())
        ValidateGeometry();
}

IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)

NORVO_DEFINE_CLASS_REGISTRATION(BillboardAsset)
