#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Substance/ProceduralInputVisibility.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>
#include <sstream>

namespace
{
    // The preset text's values: the first occurrence of key must be
    // followed by =" and the values up to the closing quote.
    size_t ProceduralPresetParseValues(std::vector<std::string>& values, const std::string& key, const std::string& line)
    {
        values.clear();
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return 0;
        const std::string rest = line.substr(at + key.size());
        if (rest.size() < 3 || rest[0] != '=' || rest[1] != '"')
            return 0;
        std::string current;
        for (size_t i = 2; i < rest.size() && rest[i] != '"'; ++i)
        {
            if (rest[i] == ',')
            {
                values.push_back(current);
                current.clear();
            }
            else
                current += rest[i];
        }
        if (!current.empty())
            values.push_back(current);
        return values.size();
    }

    std::string ProceduralPresetValues(const SubstanceInput& input)
    {
        const int count = SubstanceInput::ComponentCount(input.internalType);
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            if (i != 0)
                text += ",";
            text += input.IsInteger() ? Format("%d", int(input.value.scalar[i])) : Format("%f", input.value.scalar[i]);
        }
        return text;
    }
}

ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode) : Norvo::Material(label, mode) {}

// The procedural fields join once the material's reader lands; until then
// a procedural material reads and writes as its base material.
template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name)
{
    for (SubstanceInput& input : m_Data.m_Inputs)
    {
        if (input.name == name)
            return &input;
    }
    return nullptr;
}

const SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name) const
{
    return const_cast<ProceduralMaterial*>(this)->FindSubstanceInput(name);
}

bool ProceduralMaterial::GetSubstanceBoolean(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

float ProceduralMaterial::GetSubstanceFloat(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

Vector4f ProceduralMaterial::GetSubstanceVector(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return Vector4f();
    const float* v = input->value.scalar;
    return Vector4f(v[0], v[1], v[2], v[3]);
}

ColorRGBAf ProceduralMaterial::GetSubstanceColor(const std::string& name) const
{
    const Vector4f v = GetSubstanceVector(name);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

int ProceduralMaterial::GetSubstanceEnum(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return -1;
    const int current = int(input->value.scalar[0]);
    for (size_t i = 0; i < input->enumValues.size(); ++i)
    {
        if (input->enumValues[i].value == current)
            return int(i);
    }
    return -1;
}

Texture2D* ProceduralMaterial::GetSubstanceTexture(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || !input->IsImage())
        return nullptr;
    return input->value.texture;
}

void ProceduralMaterial::QueueValue(SubstanceInput& input, const Vector4f& value)
{
    GetSubstanceSystem().QueueInput(*this, input, value);
}

void ProceduralMaterial::SetSubstanceBoolean(const std::string& name, bool value)
{
    SetSubstanceFloat(name, value ? 1.0f : 0.0f);
}

void ProceduralMaterial::SetSubstanceFloat(const std::string& name, float value)
{
    if (SubstanceInput* input = FindSubstanceInput(name))
        QueueValue(*input, Vector4f(value, 0.0f, 0.0f, 0.0f));
}

void ProceduralMaterial::SetSubstanceVector(const std::string& name, const Vector4f& value)
{
    if (SubstanceInput* input = FindSubstanceInput(name))
        QueueValue(*input, value);
}

void ProceduralMaterial::SetSubstanceColor(const std::string& name, const ColorRGBAf& value)
{
    SetSubstanceVector(name, Vector4f(value.r, value.g, value.b, value.a));
}

void ProceduralMaterial::SetSubstanceEnum(const std::string& name, int index)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || index < 0 || size_t(index) >= input->enumValues.size())
        return;
    QueueValue(*input, Vector4f(float(input->enumValues[size_t(index)].value), 0.0f, 0.0f, 0.0f));
}

void ProceduralMaterial::SetSubstanceTexture(const std::string& name, Texture2D* texture)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || !input->IsImage())
        return;
    input->value.texture = texture;
    input->flags |= SubstanceInput::kFlagApply;
}

bool ProceduralMaterial::IsProceduralInputVisible(const std::string& name) const
{
    return ::IsProceduralInputVisible(*this, name);
}

bool ProceduralMaterial::IsSubstancePropertyCached(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && (input->flags & SubstanceInput::kFlagCached) != 0;
}

void ProceduralMaterial::CacheSubstanceProperty(const std::string& name, bool cached)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return;
    if (cached)
        input->flags |= SubstanceInput::kFlagCached;
    else
        input->flags &= ~uint32_t(SubstanceInput::kFlagCached);
}

void ProceduralMaterial::ClearCache()
{
    for (SubstanceInput& input : m_Data.m_Inputs)
        input.flags &= ~uint32_t(SubstanceInput::kFlagCached);
    GetSubstanceSystem().ClearProceduralMaterialCache(*this);
}

std::string ProceduralMaterial::GetPreset() const
{
    const std::string name = GetName();
    std::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    text += " <sbspreset pkgurl=\"pkg://" + name + "/" + name + "\" description=\"Exported from Norvo\" label=\"norvo\">\n";
    for (const SubstanceInput& input : m_Data.m_Inputs)
        text += Format(" <presetinput identifier=\"%s\" uid=\"%u\" type=\"%d\" value=\"%s\"/>\n", input.name.c_str(),
                       input.internalIdentifier, input.internalType, ProceduralPresetValues(input).c_str());
    text += " </sbspreset>\n";
    text += "</sbspresets>\n";
    return text;
}

bool ProceduralMaterial::SetPreset(const std::string& preset)
{
    std::vector<std::string> lines;
    std::istringstream stream(preset);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    if (lines.empty() || lines[0].find("formatversion=\"1.0\"") == std::string::npos)
        return false;
    std::vector<std::string> values;
    for (size_t i = 0; lines[i].find("/sbspreset") == std::string::npos && i + 1 < lines.size();)
    {
        const std::string& line = lines[++i];
        if (line.find("presetinput") == std::string::npos)
            continue;
        if (ProceduralPresetParseValues(values, "identifier", line) != 1)
            continue;
        const std::string name = values[0];
        const SubstanceInput* input = FindSubstanceInput(name);
        if (input == nullptr || name == "$normalformat" || name == "$outputsize")
            continue;
        if (ProceduralPresetParseValues(values, "type", line) != 1)
            continue;
        const int type = std::atoi(values[0].c_str());
        if (type == SubstanceInput::kTypeImage || type != input->internalType)
            continue;
        const int count = SubstanceInput::ComponentCount(type);
        if (int(ProceduralPresetParseValues(values, "value", line)) != count)
            continue;
        float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int c = 0; c < count && c < 4; ++c)
            components[c] = float(std::atof(values[size_t(c)].c_str()));
        SetSubstanceVector(name, Vector4f(components[0], components[1], components[2], components[3]));
    }
    RebuildTextures();
    return true;
}

void ProceduralMaterial::RebuildTextures()
{
    if (IsWorldPlaying() && m_Data.m_LoadingBehavior == kBakeAndDiscard)
        return;
    ++m_QueuedRebuilds;
    GetSubstanceSystem().QueueSubstance(*this);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    GetSubstanceSystem().WaitSubstance(*this);
}

void ProceduralMaterial::OnRebuildAnswered()
{
    if (m_QueuedRebuilds > 0)
        --m_QueuedRebuilds;
}

void ProceduralMaterial::StopProcessing(bool wait)
{
    GetSubstanceSystem().ClearProcessingQueue();
    if (wait)
        GetSubstanceSystem().WaitFinished();
}

int ProceduralMaterial::GetProceduralProcessorUsage()
{
    return GetSubstanceSystem().GetProcessorUsage();
}

void ProceduralMaterial::SetProceduralProcessorUsage(int usage)
{
    GetSubstanceSystem().SetProcessorUsage(usage);
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const std::string& name) const
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference;
        if (texture != nullptr && texture->GetName() == name)
            return texture;
    }
    return nullptr;
}

void ProceduralMaterial::AddTexture(ProceduralTexture& texture, const ProceduralTextureData& data)
{
    m_Textures.push_back(PPtr<ProceduralTexture>(&texture));
    ProceduralTextureData record = data;
    record.texture = texture.GetInstanceID();
    m_Data.textureData.push_back(record);
    texture.GetOutputData() = record;
    texture.SetOwner(this);
}

void ProceduralMaterial::RegisterClass()
{
    RegisterObjectClass<ProceduralMaterial>(kClassConcrete);
}

void RegisterClass_ProceduralMaterial()
{
    RegisterInitializeClassCallback(ProceduralMaterial::kClassID, &ProceduralMaterial::RegisterClass, nullptr, nullptr, nullptr);
}
