#pragma once
// A rectangle as sprites store it: "Rectf" of type version 2. It transfers
// the live rectangle in place, so the type tree gives its fields their byte
// offsets and animation binds them.
#include "Runtime/Math/Rect.h"

struct SpriteStoredRect
{
    explicit SpriteStoredRect(Rectf& value) : rect(value) {}

    static const char* GetTypeString() { return "Rectf"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        rect.Transfer(transfer);
    }

    Rectf& rect;
};
