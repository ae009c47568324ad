#include "Runtime/Bindings/SpritesBindings.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

SUITE(SpriteFrameBindingTests)
{
    // Nothing to cut from: no sprite and no exception, so the call is safe
    // outside a managed frame too.
    TEST(Create_WithNullTexture_ReturnsNullOnTheMainThread)
    {
        const Rectf rect(0, 0, 64, 64);
        const Vector2f pivot(0.5F, 0.5F);
        const Vector4f border(0, 0, 0, 0);
        CHECK(Sprite_CUSTOM_INTERNAL_CALL_Create(SCRIPTING_NULL, &rect, &pivot, 100.0F, 0, kSpriteMeshTypeTight, &border) == SCRIPTING_NULL);
        // All zeros, the full-rectangle mesh.
        const Rectf empty(0, 0, 0, 0);
        const Vector2f origin(0, 0);
        CHECK(Sprite_CUSTOM_INTERNAL_CALL_Create(SCRIPTING_NULL, &empty, &origin, 0.0F, 0, kSpriteMeshTypeFullRect,
                                                 &border) == SCRIPTING_NULL);
    }
}
