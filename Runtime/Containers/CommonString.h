#pragma once
// The common-string buffer: the most frequent type and field names, zero-
// terminated back to back, then the empty string. Serialized type trees refer
// to these strings by byte offset, so the order and the texts are part of the
// file format and must never change.
#include <cstddef>

// X(identifier, text) for each string, in buffer order.
#define NORVO_COMMON_STRINGS(X) \
    X(AABB, "AABB") \
    X(AnimationClip, "AnimationClip") \
    X(AnimationCurve, "AnimationCurve") \
    X(AnimationState, "AnimationState") \
    X(Array, "Array") \
    X(Base, "Base") \
    X(BitField, "BitField") \
    X(bitset, "bitset") \
    X(bool, "bool") \
    X(char, "char") \
    X(ColorRGBA, "ColorRGBA") \
    X(Component, "Component") \
    X(data, "data") \
    X(deque, "deque") \
    X(double, "double") \
    X(dynamic_array, "dynamic_array") \
    X(FastPropertyName, "FastPropertyName") \
    X(first, "first") \
    X(float, "float") \
    X(Font, "Font") \
    X(GameObject, "GameObject") \
    X(Generic_Mono, "Generic Mono") \
    X(GradientNEW, "GradientNEW") \
    X(GUID, "GUID") \
    X(GUIStyle, "GUIStyle") \
    X(int, "int") \
    X(list, "list") \
    X(long_long, "long long") \
    X(map, "map") \
    X(Matrix4x4f, "Matrix4x4f") \
    X(MdFour, "MdFour") \
    X(MonoBehaviour, "MonoBehaviour") \
    X(MonoScript, "MonoScript") \
    X(m_ByteSize, "m_ByteSize") \
    X(m_Curve, "m_Curve") \
    X(m_EditorClassIdentifier, "m_EditorClassIdentifier") \
    X(m_EditorHideFlags, "m_EditorHideFlags") \
    X(m_Enabled, "m_Enabled") \
    X(m_ExtensionPtr, "m_ExtensionPtr") \
    X(m_GameObject, "m_GameObject") \
    X(m_Index, "m_Index") \
    X(m_IsArray, "m_IsArray") \
    X(m_IsStatic, "m_IsStatic") \
    X(m_MetaFlag, "m_MetaFlag") \
    X(m_Name, "m_Name") \
    X(m_ObjectHideFlags, "m_ObjectHideFlags") \
    X(m_PrefabInternal, "m_PrefabInternal") \
    X(m_PrefabParentObject, "m_PrefabParentObject") \
    X(m_Script, "m_Script") \
    X(m_StaticEditorFlags, "m_StaticEditorFlags") \
    X(m_Type, "m_Type") \
    X(m_Version, "m_Version") \
    X(Object, "Object") \
    X(pair, "pair") \
    X(PPtr_Component, "PPtr<Component>") \
    X(PPtr_GameObject, "PPtr<GameObject>") \
    X(PPtr_Material, "PPtr<Material>") \
    X(PPtr_MonoBehaviour, "PPtr<MonoBehaviour>") \
    X(PPtr_MonoScript, "PPtr<MonoScript>") \
    X(PPtr_Object, "PPtr<Object>") \
    X(PPtr_Prefab, "PPtr<Prefab>") \
    X(PPtr_Sprite, "PPtr<Sprite>") \
    X(PPtr_TextAsset, "PPtr<TextAsset>") \
    X(PPtr_Texture, "PPtr<Texture>") \
    X(PPtr_Texture2D, "PPtr<Texture2D>") \
    X(PPtr_Transform, "PPtr<Transform>") \
    X(Prefab, "Prefab") \
    X(Quaternionf, "Quaternionf") \
    X(Rectf, "Rectf") \
    X(RectInt, "RectInt") \
    X(RectOffset, "RectOffset") \
    X(second, "second") \
    X(set, "set") \
    X(short, "short") \
    X(size, "size") \
    X(SInt16, "SInt16") \
    X(SInt32, "SInt32") \
    X(SInt64, "SInt64") \
    X(SInt8, "SInt8") \
    X(staticvector, "staticvector") \
    X(string, "string") \
    X(TextAsset, "TextAsset") \
    X(TextMesh, "TextMesh") \
    X(Texture, "Texture") \
    X(Texture2D, "Texture2D") \
    X(Transform, "Transform") \
    X(TypelessData, "TypelessData") \
    X(UInt16, "UInt16") \
    X(UInt32, "UInt32") \
    X(UInt64, "UInt64") \
    X(UInt8, "UInt8") \
    X(unsigned_int, "unsigned int") \
    X(unsigned_long_long, "unsigned long long") \
    X(unsigned_short, "unsigned short") \
    X(vector, "vector") \
    X(Vector2f, "Vector2f") \
    X(Vector3f, "Vector3f") \
    X(Vector4f, "Vector4f") \
    X(m_ScriptingClassIdentifier, "m_ScriptingClassIdentifier")

namespace Norvo::CommonString
{
#define NORVO_COMMON_STRING_TEXT(identifier, text) text "\0"
    // The literal's own terminator is the empty string at the end.
    inline constexpr char gStringBuffer[] = NORVO_COMMON_STRINGS(NORVO_COMMON_STRING_TEXT);
#undef NORVO_COMMON_STRING_TEXT

    inline constexpr const char* BufferBegin = gStringBuffer;
    inline constexpr const char* BufferEnd = gStringBuffer + sizeof(gStringBuffer);

    enum CommonStringIndex
    {
#define NORVO_COMMON_STRING_INDEX(identifier, text) kIndex_##identifier,
        NORVO_COMMON_STRINGS(NORVO_COMMON_STRING_INDEX)
#undef NORVO_COMMON_STRING_INDEX
        kIndexEmpty,
        kCommonStringCount
    };

    // Byte offset of the string with the given index.
    constexpr size_t OffsetOfIndex(int index)
    {
        size_t offset = 0;
        for (int i = 0; i < index; ++i)
        {
            while (gStringBuffer[offset] != '\0')
                ++offset;
            ++offset;
        }
        return offset;
    }

#define NORVO_COMMON_STRING_LITERAL(identifier, text) \
    inline constexpr const char* gLiteral_##identifier = gStringBuffer + OffsetOfIndex(kIndex_##identifier);
    NORVO_COMMON_STRINGS(NORVO_COMMON_STRING_LITERAL)
#undef NORVO_COMMON_STRING_LITERAL
    inline constexpr const char* gLiteralEmpty = gStringBuffer + OffsetOfIndex(kIndexEmpty);

    static_assert(sizeof(gStringBuffer) == 1043, "stored type trees index this buffer by offset");
    static_assert(kCommonStringCount == 100);
    static_assert(OffsetOfIndex(kIndex_m_Name) == 427 && OffsetOfIndex(kIndexEmpty) == 1042);

    inline bool IsInBuffer(const char* text)
    {
        // Compared as addresses: the text may point anywhere.
        const size_t address = reinterpret_cast<size_t>(text);
        return address >= reinterpret_cast<size_t>(BufferBegin) && address < reinterpret_cast<size_t>(BufferEnd);
    }
}
