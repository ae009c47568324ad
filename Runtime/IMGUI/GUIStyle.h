#pragma once
// The native value behind a managed GUIStyle: eight states, four rect
// offsets, the font and the text layout settings, in their stored form.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <type_traits>

namespace guistyle_detail
{
    // An engine-object reference stored under a type name of its own
    // ("PPtr<Texture2D>", "PPtr<Font>") without the class being built here.
    template<class TransferFunction>
    void TransferReference(TransferFunction& transfer, int& instanceID, const char* name, const char* typeName)
    {
        if constexpr (requires { transfer.TransferTextReference(instanceID, name, typeName); })
        {
            // Text forms (JSON) store {"instanceID": id} under the name.
            transfer.TransferTextReference(instanceID, name, typeName);
        }
        else if constexpr (requires { transfer.RemapInstanceID(instanceID); })
        {
            transfer.RemapInstanceID(instanceID);
        }
        else if constexpr (requires { transfer.DidReadLastProperty(); transfer.GetActiveOldTypeTree(); })
        {
            if (transfer.BeginTransfer(name, typeName, nullptr, true) == 0)
                return;
            pptr_detail::TransferInstanceID(instanceID, transfer);
            transfer.EndTransfer();
        }
        else if constexpr (requires { transfer.GetActiveNode(); })
        {
            transfer.BeginTransfer(name, typeName, reinterpret_cast<char*>(&instanceID), kNoTransferFlags);
            pptr_detail::TransferInstanceID(instanceID, transfer);
            transfer.EndTransfer();
        }
        else
        {
            pptr_detail::TransferInstanceID(instanceID, transfer);
        }
    }
}

struct GUIStyleState
{
    int background = 0;
    ColorRGBAf textColor = ColorRGBAf(0.0F, 0.0F, 0.0F, 1.0F);

    static const char* GetTypeString() { return "GUIStyleState"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        guistyle_detail::TransferReference(transfer, background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

struct GUIStyle
{
    NorvoStr name;
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive, onFocused;
    RectOffset border, margin, padding, overflow;
    int font = 0;
    int alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int textClipping = 0;
    int imagePosition = 0;
    Vector2f contentOffset;
    // Not stored.
    Vector2f clipOffset;
    float fixedWidth = 0.0F;
    float fixedHeight = 0.0F;
    int fontSize = 0;
    int fontStyle = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }

    // The stored order: the alignment after the font size and style.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        GUIStyleState* states[] = {&normal, &hover, &active, &focused, &onNormal, &onHover, &onActive, &onFocused};
        const char* stateNames[] = {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(*states[i], stateNames[i]);
        transfer.Transfer(border, "m_Border");
        transfer.Transfer(margin, "m_Margin");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(overflow, "m_Overflow");
        guistyle_detail::TransferReference(transfer, font, "m_Font", "PPtr<Font>");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};
