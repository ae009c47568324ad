// Presets of procedural materials: the inputs' values written as a preset
// text, and such a text applied through the setters.
#include "Runtime/Graphics/Substance/ProceduralPreset.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Utilities/Word.h"

#include <cstdlib>
#include <sstream>

// The key is matched as a plain substring, so a hit inside another attribute's value ends the
// search with no values. For key type, identifier="mytype" matches first inside mytype, where a
// quote follows instead of =", and the result is 0. The list is cleared before any check, so a
// failed parse never leaves old values behind.
size_t ProceduralPreset_parseValues(std::vector<std::string>& values, const std::string& key, const std::string& line)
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

namespace
{
    // Writes as many components as the type has, joined by commas. Integer types are truncated,
    // others get six decimals: a two-component float of 0.5 and 1 gives 0.500000,1.000000.
    std::string ProceduralPresetValues(const SubstanceInput& input)
    {
        const int count = SubstanceInput::ComponentCount(input.internalType);
        std::string text;
        for (int i = 0; i < count; ++i)
        {
            if (i != 0)
                text += ",";
            text += input.IsInteger() ? Format("%d", TruncateInputValue(input.value.scalar[i])) : Format("%f", input.value.scalar[i]);
        }
        return text;
    }
}

// Every input goes on a line of its own, because SetPreset takes one element from each line.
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

// Returns false just for a text whose first line lacks the version mark. A line that doesn't fit
// its input is skipped and the result stays true.
bool ProceduralMaterial::SetPreset(const std::string& preset)
{
    std::vector<std::string> lines;
    std::istringstream stream(preset);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    if (lines.empty() || lines[0].find("formatversion=\"1.0\"") == std::string::npos)
        return false;
    std::vector<std::string> values;
    // The end tag is looked for in the line already handled, and then the next one is read. The
    // first line is therefore never taken as an input, and a text without an end tag stops at its
    // last line.
    for (size_t i = 0; lines[i].find("/sbspreset") == std::string::npos && i + 1 < lines.size();)
    {
        const std::string& line = lines[++i];
        if (line.find("presetinput") == std::string::npos)
            continue;
        if (ProceduralPreset_parseValues(values, "identifier", line) != 1)
            continue;
        // A copy is needed, since values is refilled by the type and value parses below.
        const std::string name = values[0];
        const SubstanceInput* input = FindSubstanceInput(name);
        if (input == nullptr || name == "$normalformat" || name == "$outputsize")
            continue;
        if (ProceduralPreset_parseValues(values, "type", line) != 1)
            continue;
        const int type = std::atoi(values[0].c_str());
        if (type == SubstanceInput::kTypeImage || type != input->internalType)
            continue;
        const int count = SubstanceInput::ComponentCount(type);
        if (int(ProceduralPreset_parseValues(values, "value", line)) != count)
            continue;
        // At most four components, whatever the text holds.
        float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // An empty value converts to 0, so 0.5,,1 gives 0.5, 0 and 1. Components beyond count keep
        // their zero.
        for (int c = 0; c < count && c < 4; ++c)
            components[c] = float(std::atof(values[size_t(c)].c_str()));
        SetSubstanceVector(name, Vector4f(components[0], components[1], components[2], components[3]));
    }
    // One rebuild follows after all values are set, even when no line applied.
    RebuildTextures();
    return true;
}
