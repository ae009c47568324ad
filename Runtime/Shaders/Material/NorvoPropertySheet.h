#pragma once
// The stored form of a material's values: textures with their placement,
// floats and colours keyed by property name, as the user set them. The
// run-time sheet is built from this plus the shader's defaults.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

class ShaderPropertySheet;
template<bool kSwap> class StreamedBinaryWrite;

namespace norvo_property_sheet_detail
{
    template<class T> struct IsStreamedWrite : std::false_type {};
    template<bool kSwap> struct IsStreamedWrite<StreamedBinaryWrite<kSwap> > : std::true_type {};
}

class NorvoPropertySheet
{
public:
    typedef Prismal::FastPropertyName FastPropertyName;

    struct NorvoTexEnv
    {
        Vector2f m_Scale{1.0F, 1.0F};
        Vector2f m_Offset{0.0F, 0.0F};
        PPtr<Texture> m_Texture;

        NorvoTexEnv() = default;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_Scale, "m_Scale");
            transfer.Transfer(m_Offset, "m_Offset");
        }
    };

    typedef std::map<FastPropertyName, NorvoTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBAf> ColorMap;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;

    void AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const;
    bool AddNewPrismalProps(const ShaderPropertySheet& defaults);
    void AddNewSerializedProps(const NorvoPropertySheet& other);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    template<class Map, class TransferFunction>
    static void TransferMap(Map& map, const char* name, TransferFunction& transfer);
};

template<>
class SerializeTraits<NorvoPropertySheet::NorvoTexEnv> : public SerializeTraitsBase<NorvoPropertySheet::NorvoTexEnv>
{
public:
    static const char* GetTypeString() { return "NorvoTexEnv"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    static void Transfer(NorvoPropertySheet::NorvoTexEnv& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

template<>
class SerializeTraits<NorvoPropertySheet> : public SerializeTraitsBase<NorvoPropertySheet>
{
public:
    static const char* GetTypeString() { return "NorvoPropertySheet"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    static void Transfer(NorvoPropertySheet& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// Entries sorted by the text of their names, so written files do not depend
// on the order in which this run interned the names.
template<class Value>
void NorvoPropertySheet_MakeSorted(const std::map<Prismal::FastPropertyName, Value>& map,
                                   std::vector<std::pair<Prismal::FastPropertyName, Value> >& out)
{
    out.assign(map.begin(), map.end());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first.GetName(), b.first.GetName()) < 0; });
}

template<class Map, class TransferFunction>
void NorvoPropertySheet::TransferMap(Map& map, const char* name, TransferFunction& transfer)
{
    typedef typename Map::mapped_type Value;
    typedef std::pair<FastPropertyName, Value> Element;
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
    {
        // One scratch element for the whole array: a field an element lacks
        // keeps the previous element's value, as stored data always did.
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        if (transfer.BeginTransfer(name, "map", &converter, true) == SafeBinaryRead::kNotFound)
            return;
        int size = int(map.size());
        if (transfer.BeginArrayTransfer("Array", "Array", size))
        {
            map.clear();
            Element scratch{FastPropertyName(), Value()};
            for (int i = 0; i < size; ++i)
            {
                transfer.Transfer(scratch, "data");
                if (scratch.first.IsValid())
                    map.insert(scratch);
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (norvo_property_sheet_detail::IsStreamedWrite<TransferFunction>::value)
    {
        std::vector<Element> sorted;
        NorvoPropertySheet_MakeSorted(map, sorted);
        transfer.Transfer(sorted, name);
    }
    else
    {
        // The streamed readers bound the count by the bytes left and keep
        // the first of equal names; remapping and description visit the map.
        transfer.Transfer(map, name);
    }
}

template<class TransferFunction>
void NorvoPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferMap(m_TexEnvs, "m_TexEnvs", transfer);
    TransferMap(m_Floats, "m_Floats", transfer);
    TransferMap(m_Colors, "m_Colors", transfer);
}
