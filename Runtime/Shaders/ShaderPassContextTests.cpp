/*
 * Checks two promises of the pass context: a filled shared slot survives a repeated
 * initialisation, and copying replaces keywords and properties but not the stencil flag. The first
 * test works on the program-wide shared context, so it destroys and rebuilds the slot before
 * looking at defaults; the second uses two local contexts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    using Prismal::MakeFastPropertyName;
}

SUITE(ShaderPassContextTests)
{
    TEST(SharedContext_StartsEmpty_AndASecondRegisteredInitKeepsTheFirst)
    {
        CHECK(g_SharedPassContext.IsInitialized());
        // Start over as runtime initialisation does.
        ShaderPassContextStaticDestroy();
        CHECK(!g_SharedPassContext.IsInitialized());
        ShaderPassContextStaticInitialize();

        ShaderPassContext* first = g_SharedPassContext.Get();
        CHECK(first->keywords.IsEmpty());
        CHECK_EQUAL(0, first->properties.GetPropertyCount());
        CHECK_EQUAL(0, first->userWord);
        CHECK(first->passStencilEnabled);

        first->keywords.Enable(3);
        // Runs the initialiser again on a filled slot. Keyword 3 marks the first context, since a
        // rebuilt one could land at the same address.
        RuntimeStatic<ShaderPassContext>::StaticInitialize(&g_SharedPassContext);
        CHECK_EQUAL(first, g_SharedPassContext.Get());
        CHECK(g_SharedPassContext->keywords.IsEnabled(3));
        first->keywords.Reset();
    }

    TEST(CopyFrom_CopiesKeywordsAndProperties_ButKeepsTheStencilFlag)
    {
        ShaderPassContext source;
        source.userWord = 7;
        source.keywords.Enable(20);
        source.keywords.Enable(100);
        source.passStencilEnabled = false;
        source.properties.SetFloat(MakeFastPropertyName("_GlobalFloat"), 2.5F);
        source.properties.SetTexture(MakeFastPropertyName("_GlobalTex"), nullptr);
        source.properties.ComputeHash();

        ShaderPassContext target;
        // The copy must drop this entry, so it replaces the sheet instead of merging into it.
        target.properties.SetVector(MakeFastPropertyName("_Stale"), Vector4f(1, 2, 3, 4));
        target.CopyFrom(source);

        CHECK(target.passStencilEnabled);
        CHECK_EQUAL(7, target.userWord);
        CHECK(target.keywords == source.keywords);
        CHECK_EQUAL(source.properties.GetPropertyCount(), target.properties.GetPropertyCount());
        CHECK_EQUAL(-1, target.properties.FindVectorOffset(MakeFastPropertyName("_Stale")));
        CHECK_EQUAL(2.5F, target.properties.GetFloatValue(target.properties.FindFloatOffset(MakeFastPropertyName("_GlobalFloat"))));
        CHECK_EQUAL(source.properties.GetHash(), target.properties.GetHash());
        // Hashing the copy afresh gives the same value, so the stored hash matches the copied
        // contents.
        CHECK_EQUAL(source.properties.GetHash(), target.properties.ComputeHash());

        // The flags swap roles, since the first copy alone would also pass if copying set the flag
        // to true.
        target.passStencilEnabled = false;
        source.passStencilEnabled = true;
        target.CopyFrom(source);
        CHECK(!target.passStencilEnabled);
    }
}
