/*
 * Builds the objects of the game skin in memory and hands them to a resource writer under the file
 * IDs of the built-in table. Supply first paints one texture per listed image and notes its
 * instance ID by name, then creates the script asset, and last registers a callback that writes
 * the skin's fields. That callback turns each style row into a GUIStyle, resolving image names
 * through the noted IDs. The static tables hold the look of the skin; the textures and the script
 * belong to the BuiltinGameSkinResources object and die with it.
 */
#include "Runtime/IMGUI/testing/BuiltinGameSkin.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

#include <cstdint>
#include <map>
#include <string>

namespace
{
    // Both names must match rows of the built-in table, or Supply returns false.
    const char* const kSkinRow = "GameSkin/GameSkin.guiskin";
    const char* const kSkinScriptRow = "GUISkin";

    // Each image: its fill, a darker one-pixel rim and cut-off corners. The
    // fill is opaque but for the box's, a see-through frame over what it
    // marks (a drag-select box over the objects it selects).
    struct SkinImage
    {
        // The row name without its folder; style rows refer to the image by this same text, so the
        // two spellings must agree.
        const char* name;
        std::uint8_t r, g, b;
        // Applies to the inner pixels only; the rim is opaque whatever this says.
        std::uint8_t fillAlpha = 255;
    };

    // The fifth number, where given, is the fill's alpha; rows without one keep the default of
    // 255.
    const SkinImage kImages[] = {
        {"box.png", 58, 58, 58, 112},
        {"button.png", 84, 84, 84},
        {"button hover.png", 104, 104, 104},
        {"button active.png", 48, 48, 48},
        {"button on.png", 62, 86, 128},
        {"button on hover.png", 82, 106, 148},
        {"toggle.png", 84, 84, 84},
        {"toggle hover.png", 104, 104, 104},
        {"toggle active.png", 48, 48, 48},
        {"toggle on.png", 62, 86, 128},
        {"toggle on hover.png", 82, 106, 148},
        {"toggle on active.png", 42, 66, 108},
        {"textfield.png", 32, 32, 32},
        {"textfield hover.png", 40, 40, 40},
        {"textfield on.png", 24, 24, 48},
        {"window.png", 46, 46, 46},
        {"window on.png", 54, 54, 62},
        {"horizontalslider.png", 40, 40, 40},
        {"verticalslider.png", 40, 40, 40},
        {"slider thumb.png", 120, 120, 120},
        {"slidert humb hover.png", 140, 140, 140},
        {"slider thumb active.png", 96, 96, 96},
        {"horizontal scrollbar.png", 36, 36, 36},
        {"horizontal scrollbar thumb.png", 96, 96, 96},
        {"vertical scrollbar.png", 36, 36, 36},
        {"vertical scrollbar thumb.png", 96, 96, 96},
    };

    // Paints one square image. The button's 84 grey gives inner pixels of 84 and a rim of 42,
    // while the box has inner pixels of 58 at alpha 112 and a rim of 29 at alpha 255.
    void FillImage(Texture2D& texture, const SkinImage& image)
    {
        const int side = BuiltinGameSkinResources::kImageSize;
        // One entry per pixel, 12 * 12 = 144, stored row by row: x = 11, y = 1 lands at index 23.
        std::vector<ColorRGBA32> pixels(size_t(side * side));
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                const bool rim = x == 0 || y == 0 || x == side - 1 || y == side - 1;
                // Each corner pixel also counts as rim, so its colour is halved as well, but its
                // alpha becomes 0.
                const bool corner = (x == 0 || x == side - 1) && (y == 0 || y == side - 1);
                const int shade = rim ? 2 : 1;
                const std::uint8_t alpha = rim ? 255 : image.fillAlpha;
                pixels[size_t(y * side + x)] = ColorRGBA32(std::uint8_t(image.r / shade), std::uint8_t(image.g / shade),
                                                           std::uint8_t(image.b / shade), corner ? 0 : alpha);
            }
        }
        texture.SetPixels32(0, pixels.data(), int(pixels.size()));
    }

    // A state's image by its row name (without the folder), or none.
    struct SkinStyle
    {
        const char* name;
        // Slots in the order normal, hover, active, focused, then the same four for the "on"
        // states. Rows may list fewer than eight; the remaining slots become null, which means no
        // image for that state.
        const char* images[8];
        // Each offset is written left, right, top, bottom, so the window's border {8, 8, 18, 8}
        // has its 18 at the top.
        RectOffset border, margin, padding;
        int alignment;
        bool wordWrap;
        int clipping;
        float fixedWidth, fixedHeight;
        bool stretchWidth, stretchHeight;
        // Empty braces in a row give a default offset; the window alone sets one, moving its
        // content by -18 in y.
        Vector2f contentOffset;
    };

    // Has to stand before kStyles, as does kControlMargin: tables in one source file are
    // initialised from top to bottom, and the rows copy these two.
    const RectOffset kNoOffset = {0, 0, 0, 0};
    const RectOffset kControlMargin = {4, 4, 4, 4};

    // In the skin's stored field order.
    const SkinStyle kStyles[] = {
        {"box", {"box.png"}, {6, 6, 6, 6}, kControlMargin, {4, 4, 4, 4}, 1, false, 0, 0, 0, true, false, {}},
        {"button", {"button.png", "button hover.png", "button active.png", nullptr, "button on.png", "button on hover.png", "button active.png"},
         {6, 6, 6, 4}, kControlMargin, {6, 6, 3, 3}, 4, false, 0, 0, 0, true, false, {}},
        {"toggle", {"toggle.png", "toggle hover.png", "toggle active.png", nullptr, "toggle on.png", "toggle on hover.png", "toggle on active.png"},
         {11, 0, 11, 0}, kControlMargin, {15, 0, 3, 0}, 0, false, 0, 0, 0, true, false, {}},
        {"label", {}, kNoOffset, kControlMargin, {2, 2, 3, 3}, 0, true, 0, 0, 0, true, false, {}},
        {"textfield", {"textfield.png", "textfield hover.png", nullptr, "textfield on.png", "textfield on.png"},
         {3, 3, 3, 3}, kControlMargin, {3, 3, 3, 3}, 0, false, 1, 0, 0, true, false, {}},
        {"textarea", {"textfield.png", "textfield hover.png", nullptr, "textfield on.png", "textfield on.png"},
         {3, 3, 3, 3}, kControlMargin, {3, 3, 3, 3}, 0, true, 1, 0, 0, true, false, {}},
        {"window", {"window.png", nullptr, nullptr, nullptr, "window on.png"}, {8, 8, 18, 8}, kNoOffset, {8, 8, 20, 8}, 1,
         false, 0, 0, 0, true, false, Vector2f(0, -18)},
        {"horizontalslider", {"horizontalslider.png"}, {3, 3, 0, 0}, kControlMargin, {0, 0, 0, 0}, 0, false, 0, 0, 12, true, false, {}},
        {"horizontalsliderthumb", {"slider thumb.png", "slidert humb hover.png", "slider thumb active.png"}, {4, 4, 0, 0}, kNoOffset,
         {7, 7, 0, 0}, 0, false, 0, 0, 12, false, false, {}},
        {"verticalslider", {"verticalslider.png"}, {0, 0, 3, 3}, kControlMargin, {0, 0, 0, 0}, 0, false, 0, 12, 0, false, true, {}},
        {"verticalsliderthumb", {"slider thumb.png", "slidert humb hover.png", "slider thumb active.png"}, {0, 0, 4, 4}, kNoOffset,
         {0, 0, 7, 7}, 0, false, 0, 12, 0, false, true, {}},
        {"horizontalscrollbar", {"horizontal scrollbar.png"}, {9, 9, 0, 0}, {4, 4, 1, 4}, kNoOffset, 0, false, 0, 0, 15, true, false, {}},
        {"horizontalscrollbarthumb", {"horizontal scrollbar thumb.png"}, {6, 6, 6, 4}, kNoOffset, {6, 6, 0, 0}, 0, false, 0, 0, 13,
         true, false, {}},
        {"horizontalscrollbarleftbutton", {}, kNoOffset, kNoOffset, kNoOffset, 0, false, 0, 0, 0, false, false, {}},
        {"horizontalscrollbarrightbutton", {}, kNoOffset, kNoOffset, kNoOffset, 0, false, 0, 0, 0, false, false, {}},
        {"verticalscrollbar", {"vertical scrollbar.png"}, {0, 0, 9, 9}, {1, 4, 4, 4}, kNoOffset, 0, false, 0, 15, 0, false, true, {}},
        {"verticalscrollbarthumb", {"vertical scrollbar thumb.png"}, {6, 6, 6, 6}, kNoOffset, {0, 0, 6, 6}, 0, false, 0, 15, 0,
         false, true, {}},
        {"verticalscrollbarupbutton", {}, kNoOffset, kNoOffset, kNoOffset, 0, false, 0, 0, 0, false, false, {}},
        {"verticalscrollbardownbutton", {}, kNoOffset, kNoOffset, kNoOffset, 0, false, 0, 0, 0, false, false, {}},
        {"scrollview", {}, kNoOffset, kNoOffset, kNoOffset, 0, false, 0, 0, 0, true, true, {}},
    };

    // Paired with kStyles by index, so "box" is written as m_box and "scrollview" as m_scrollView.
    // A new style needs an entry at the same position in both tables.
    const char* const kStyleFields[] = {
        "m_box", "m_button", "m_toggle", "m_label", "m_textField", "m_textArea", "m_window", "m_horizontalSlider",
        "m_horizontalSliderThumb", "m_verticalSlider", "m_verticalSliderThumb", "m_horizontalScrollbar",
        "m_horizontalScrollbarThumb", "m_horizontalScrollbarLeftButton", "m_horizontalScrollbarRightButton",
        "m_verticalScrollbar", "m_verticalScrollbarThumb", "m_verticalScrollbarUpButton", "m_verticalScrollbarDownButton",
        "m_scrollView"};
    // Compares the lengths only; the matching order has to be kept by hand.
    static_assert(sizeof(kStyleFields) / sizeof(kStyleFields[0]) == sizeof(kStyles) / sizeof(kStyles[0]), "one field per style");

    // Converts one table row into a full style. The images map goes from image name to texture
    // instance ID, and a background is stored as such an ID, not as a pointer.
    GUIStyle MakeStyle(const SkinStyle& source, const std::map<std::string, int>& images)
    {
        GUIStyle style;
        style.name = source.name;
        // Must follow the slot order of SkinStyle::images, because one index is used for both
        // below.
        GUIStyleState* states[] = {&style.normal,   &style.hover,   &style.active,   &style.focused,
                                   &style.onNormal, &style.onHover, &style.onActive, &style.onFocused};
        for (int i = 0; i < 8; ++i)
        {
            // Light text on the dark images; pressed and hovered brighter.
            const float shade = i == 0 || i == 4 ? 0.8F : 0.95F;
            // Set before the image test, so states without an image still get their text colour;
            // the label, which has no images, relies on this. Slots 0 and 4, the two normal
            // states, get 0.8 and the other six 0.95.
            states[i]->textColor = ColorRGBAf(shade, shade, shade, 1.0F);
            if (source.images[i] == nullptr)
                continue;
            auto found = images.find(source.images[i]);
            // An image whose row the table lacks was not created and is not in the map; the state
            // then keeps its default background.
            if (found != images.end())
                states[i]->background = found->second;
        }
        style.border = source.border;
        style.margin = source.margin;
        style.padding = source.padding;
        style.alignment = source.alignment;
        style.wordWrap = source.wordWrap;
        style.textClipping = source.clipping;
        style.fixedWidth = source.fixedWidth;
        style.fixedHeight = source.fixedHeight;
        style.stretchWidth = source.stretchWidth;
        style.stretchHeight = source.stretchHeight;
        style.contentOffset = source.contentOffset;
        return style;
    }
}

// Releases what Supply created. The script pointer is still null if Supply was not called or
// stopped early.
BuiltinGameSkinResources::~BuiltinGameSkinResources()
{
    for (Texture2D* image : m_Images)
        DestroySingleObject(image);
    if (m_Script != nullptr)
        DestroySingleObject(m_Script);
}

// Works once per object, since a second call finds m_Script set and returns false. It creates the
// textures before the skin callback is registered, because the callback needs their instance IDs.
bool BuiltinGameSkinResources::Supply(BuiltinResourceWriter& writer)
{
    const BuiltinResourceManager::TableRow* skinRow = BuiltinResourceManager::FindBuiltinTableRow(MonoBehaviour::kClassID, kSkinRow);
    const BuiltinResourceManager::TableRow* scriptRow = BuiltinResourceManager::FindBuiltinTableRow(MonoScript::kClassID, kSkinScriptRow);
    // Tested before anything is created, so a false result leaves no objects behind and nothing
    // set in the writer.
    if (m_Script != nullptr || skinRow == nullptr || scriptRow == nullptr)
        return false;

    std::map<std::string, int> images;
    for (const SkinImage& image : kImages)
    {
        // The table lists images with their folder, as in "GameSkin/box.png", while the map below
        // uses the bare "box.png" that the style rows name.
        const std::string rowName = std::string("GameSkin/") + image.name;
        const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(Texture2D::kClassID, rowName.c_str());
        // A missing image row is not a failure: the image is left out and Supply can still return
        // true.
        if (row == nullptr)
            continue;
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->SetName(rowName.c_str());
        // Pixels are written only if the texture could be set up; it is supplied under its row
        // either way.
        if (texture->InitTexture(kImageSize, kImageSize, kTexFormatRGBA32, 0))
            FillImage(*texture, image);
        // Recorded for the destructor, which is what frees the texture.
        m_Images.push_back(texture);
        images[image.name] = texture->GetInstanceID();
        writer.SetObject(row->fileID, *texture);
    }

    m_Script = CreateObjectFromCode<MonoScript>();
    m_Script->SetName(kSkinScriptRow);
    m_Script->InitializeAndRegisterScript(NorvoStr(), NorvoStr("GUISkin"), NorvoStr("NorvoEngine"), NorvoStr(kEngineAssemblyName), false);
    writer.SetObject(scriptRow->fileID, *m_Script);

    // Taken as a plain number so that the callback can capture it without capturing this object.
    const int scriptID = m_Script->GetInstanceID();
    // The map and the ID are captured by value, so the callback still works after Supply has
    // returned and its locals are gone.
    writer.SetScriptObject(skinRow->fileID, scriptRow->fileID, [images, scriptID](StreamedBinaryWrite<false>& transfer) {
        // The behaviour part: no game object, enabled, the script, the name.
        PPtr<Object> gameObject;
        // The order of the Transfer calls is the order of the data in the stream, so fields must
        // not be moved around here.
        transfer.Transfer(gameObject, "m_GameObject");
        std::uint8_t enabled = 1;
        transfer.Transfer(enabled, "m_Enabled");
        // Pads after the single byte of the flag, so that the script reference begins at an
        // aligned position.
        transfer.Align();
        PPtr<Object> script(scriptID);
        transfer.Transfer(script, "m_Script");
        NorvoStr name("GameSkin");
        transfer.Transfer(name, "m_Name");
        // A string's length varies, so the stream is aligned again before the font reference.
        transfer.Align();
        // The skin's fields: the default font, each style, no custom styles.
        PPtr<Object> font;
        transfer.Transfer(font, "m_Font");
        // Styles are built while writing, one at a time, and go out in table order.
        for (size_t i = 0; i < sizeof(kStyles) / sizeof(kStyles[0]); ++i)
        {
            GUIStyle style = MakeStyle(kStyles[i], images);
            transfer.Transfer(style, kStyleFields[i]);
        }
        std::vector<GUIStyle> customStyles;
        // The empty list is written too, so that the field keeps its place in the stream.
        transfer.Transfer(customStyles, "m_CustomStyles");
    });
    return true;
}
