#pragma once
// The built-in game skin rows of the built-in resource file, for tests and
// the sample-game tool: the skin's script object (a NorvoEngine.GUISkin with
// the standard controls' styles), its script asset and the images its styles
// draw, small plain images of our own.
#include <vector>

class BuiltinResourceWriter;
class MonoScript;
class Texture2D;

class BuiltinGameSkinResources
{
public:
    BuiltinGameSkinResources() = default;
    ~BuiltinGameSkinResources();
    BuiltinGameSkinResources(const BuiltinGameSkinResources&) = delete;
    BuiltinGameSkinResources& operator=(const BuiltinGameSkinResources&) = delete;

    // Supplies the rows; the objects live until this is destroyed, so it
    // must outlive the writer's Write. False when the table lacks a row.
    bool Supply(BuiltinResourceWriter& writer);

    // The image side of every skin image, in pixels.
    static constexpr int kImageSize = 12;

private:
    std::vector<Texture2D*> m_Images;
    MonoScript* m_Script = nullptr;
};
