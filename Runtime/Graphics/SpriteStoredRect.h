#pragma once
// A rectangle as sprites store it: "Rectf" of type version 2.
#include "Runtime/Math/Rect.h"

struct SpriteStoredRect
{
    explicit SpriteStoredRect(const Rectf& value) : rect(value) {}

    static const char* GetTypeString() { return "Rectf"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        rect.Transfer(transfer);
    }

    Rectf rect;
};
