#include "Runtime/UI/Bindings/UIVertexStreams.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"
#include "Runtime/UI/UIVertex.h"
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
    void RequireList(MonoObject* list, const char* name)
    {
        if (list == nullptr)
            Scripting::RaiseArgumentException("The %s list cannot be null", name);
    }

    // The list's array with room for count elements: replaced only when
    // missing or too short. Count and version follow.
    uint8_t* PrepareList(MonoObject* list, MonoClass* elementClass, size_t elementSize, int count)
    {
        MonoArray* items = Scripting::GetScriptingListItems(list);
        if (items == nullptr || scripting_array_length_safe(items) < uint32_t(count))
        {
            items = scripting_array_new(elementClass, int(elementSize), uint32_t(count));
            Scripting::SetScriptingListItems(list, items);
        }
        Scripting::SetScriptingListSize(list, count);
        Scripting::SetScriptingListVersion(list, Scripting::GetScriptingListVersion(list) + 1);
        return count != 0 ? static_cast<uint8_t*>(scripting_array_element_ptr(items, 0, int(elementSize))) : nullptr;
    }

    const uint8_t* ListData(MonoObject* list, size_t elementSize)
    {
        MonoArray* items = Scripting::GetScriptingListItems(list);
        if (items == nullptr || Scripting::GetScriptingListUsableSize(list) == 0)
            return nullptr;
        return static_cast<const uint8_t*>(scripting_array_element_ptr(items, 0, int(elementSize)));
    }

    template<class T, class Member>
    void WriteChannel(MonoObject* list, MonoClass* elementClass, const UI::UIVertex* vertices, int count, Member member)
    {
        uint8_t* out = PrepareList(list, elementClass, sizeof(T), count);
        for (int i = 0; i < count; ++i)
            std::memcpy(out + size_t(i) * sizeof(T), &(vertices[i].*member), sizeof(T));
    }

    void RequireStreams(const UI::UIVertexStreamLists& s)
    {
        RequireList(s.positions, "positions");
        RequireList(s.colors, "colors");
        RequireList(s.uv0S, "uv0S");
        RequireList(s.uv1S, "uv1S");
        RequireList(s.normals, "normals");
        RequireList(s.tangents, "tangents");
    }

    void RequireLayout()
    {
        if (!Scripting::HasScriptingListLayout())
            Scripting::RaiseArgumentException("Script lists cannot be read");
    }

    void RequireClass(MonoClass* elementClass)
    {
        if (elementClass == nullptr)
            Scripting::RaiseArgumentException("A stream's element class is missing");
    }
}

namespace UI
{
    void SplitUIVertexStreams(MonoObject* vertices, const UIVertexStreamLists& s)
    {
        RequireList(vertices, "vertices");
        RequireStreams(s);
        RequireLayout();
        const int n = Scripting::GetScriptingListUsableSize(vertices);
        // A copy: the channel lists may share nothing with it, but a new
        // array may move the collector's objects.
        std::vector<UIVertex> source(static_cast<size_t>(n));
        if (n != 0)
            std::memcpy(source.data(), ListData(vertices, sizeof(UIVertex)), size_t(n) * sizeof(UIVertex));
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        for (MonoClass* elementClass : {core.vector3, core.color32, core.vector2, core.vector4})
            RequireClass(elementClass);
        WriteChannel<Vector3f>(s.positions, core.vector3, source.data(), n, &UIVertex::position);
        WriteChannel<Vector3f>(s.normals, core.vector3, source.data(), n, &UIVertex::normal);
        WriteChannel<ColorRGBA32>(s.colors, core.color32, source.data(), n, &UIVertex::color);
        WriteChannel<Vector2f>(s.uv0S, core.vector2, source.data(), n, &UIVertex::uv0);
        WriteChannel<Vector2f>(s.uv1S, core.vector2, source.data(), n, &UIVertex::uv1);
        WriteChannel<Vector4f>(s.tangents, core.vector4, source.data(), n, &UIVertex::tangent);
    }

    void SplitIndicesStreams(MonoObject* vertices, MonoObject* indices)
    {
        RequireList(vertices, "vertices");
        RequireList(indices, "indices");
        RequireLayout();
        MonoClass* int32Class = GetScriptingManager().GetCommonClasses().int32Class;
        RequireClass(int32Class);
        const int n = Scripting::GetScriptingListUsableSize(vertices);
        uint8_t* out = PrepareList(indices, int32Class, sizeof(int32_t), n);
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(out + size_t(i) * sizeof(int32_t), &i, sizeof(i));
    }

    void CreateUIVertexStream(MonoObject* vertices, const UIVertexStreamLists& s, MonoObject* indices)
    {
        RequireList(vertices, "vertices");
        RequireStreams(s);
        RequireList(indices, "indices");
        RequireLayout();
        RequireClass(GetTextRenderingScriptingClasses().uiVertex);
        const int n = Scripting::GetScriptingListUsableSize(indices);
        const int32_t* index = reinterpret_cast<const int32_t*>(ListData(indices, sizeof(int32_t)));
        const int channelCounts[] = {Scripting::GetScriptingListUsableSize(s.positions), Scripting::GetScriptingListUsableSize(s.normals),
                                     Scripting::GetScriptingListUsableSize(s.colors), Scripting::GetScriptingListUsableSize(s.uv0S),
                                     Scripting::GetScriptingListUsableSize(s.uv1S), Scripting::GetScriptingListUsableSize(s.tangents)};
        for (int k = 0; k < n; ++k)
        {
            int32_t i;
            std::memcpy(&i, index + k, sizeof(i));
            for (int count : channelCounts)
            {
                if (i < 0 || i >= count)
                    Scripting::RaiseArgumentException("Index %d is outside a stream of %d elements", i, count);
            }
        }
        const uint8_t* positions = ListData(s.positions, sizeof(Vector3f));
        const uint8_t* normals = ListData(s.normals, sizeof(Vector3f));
        const uint8_t* colors = ListData(s.colors, sizeof(ColorRGBA32));
        const uint8_t* uv0 = ListData(s.uv0S, sizeof(Vector2f));
        const uint8_t* uv1 = ListData(s.uv1S, sizeof(Vector2f));
        const uint8_t* tangents = ListData(s.tangents, sizeof(Vector4f));
        std::vector<UIVertex> built(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
        {
            int32_t i;
            std::memcpy(&i, index + k, sizeof(i));
            UIVertex& v = built[size_t(k)];
            std::memcpy(&v.position, positions + size_t(i) * sizeof(Vector3f), sizeof(Vector3f));
            std::memcpy(&v.normal, normals + size_t(i) * sizeof(Vector3f), sizeof(Vector3f));
            std::memcpy(&v.color, colors + size_t(i) * sizeof(ColorRGBA32), sizeof(ColorRGBA32));
            std::memcpy(&v.uv0, uv0 + size_t(i) * sizeof(Vector2f), sizeof(Vector2f));
            std::memcpy(&v.uv1, uv1 + size_t(i) * sizeof(Vector2f), sizeof(Vector2f));
            std::memcpy(&v.tangent, tangents + size_t(i) * sizeof(Vector4f), sizeof(Vector4f));
        }
        uint8_t* out = PrepareList(vertices, GetTextRenderingScriptingClasses().uiVertex, sizeof(UIVertex), n);
        if (n != 0)
            std::memcpy(out, built.data(), size_t(n) * sizeof(UIVertex));
    }
}
