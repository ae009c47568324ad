#pragma once
// Each back end's vertex layout objects, made once per channel layout.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <map>

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

// Not locked: used by the thread that calls its device.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() = default;

    // The cached declaration of an equal layout, else a new one.
    VertexDeclaration* GetVertexDecl(const VertexChannelsInfo& layout);
    // Destroys every cached declaration in key order.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    std::map<VertexChannelsInfo, VertexDeclaration*> m_Declarations;
};
