#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/BuiltinSpotCookie.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"

SUITE(BuiltinSpotCookieTests)
{
    // A soft round spot: full in the middle, falling off outwards, nothing
    // at the border the clamped edge repeats.
    TEST(Alpha_IsARoundSoftSpotClearAtTheBorder)
    {
        const int last = BuiltinSpotCookieResource::kSize - 1;
        const int middle = BuiltinSpotCookieResource::kSize / 2;
        for (int i = 0; i <= last; ++i)
        {
            for (const auto& border :
                 {std::make_pair(i, 0), std::make_pair(i, last), std::make_pair(0, i), std::make_pair(last, i)})
                CHECK_EQUAL(0, int(BuiltinSpotCookieResource::AlphaAt(border.first, border.second)));
        }
        CHECK_EQUAL(255, int(BuiltinSpotCookieResource::AlphaAt(middle, middle)));
        // Round: the same at the same distance along either axis.
        for (int d = 0; d < middle; ++d)
        {
            CHECK_EQUAL(int(BuiltinSpotCookieResource::AlphaAt(middle + d, middle)),
                        int(BuiltinSpotCookieResource::AlphaAt(middle, middle + d)));
            if (d > 0)
                CHECK(BuiltinSpotCookieResource::AlphaAt(middle + d, middle) <=
                      BuiltinSpotCookieResource::AlphaAt(middle + d - 1, middle));
        }
        // Soft: some texels between nothing and full along the way out.
        int between = 0;
        for (int d = 0; d < middle; ++d)
        {
            const int alpha = BuiltinSpotCookieResource::AlphaAt(middle + d, middle);
            between += alpha > 0 && alpha < 255 ? 1 : 0;
        }
        CHECK(between >= 8);
    }

    // Stored with its pixels, it loads from the built-in file as the
    // default cookie's row with them, not as an empty texture.
    TEST_FIXTURE(PersistentManagerFixture, Row_LoadsWithItsPixels)
    {
        const std::string path = folder / "norvo default resources";
        {
            BuiltinResourceWriter writer;
            BuiltinSpotCookieResource cookie;
            REQUIRE CHECK(cookie.Supply(writer));
            CHECK(!cookie.Supply(writer));
            REQUIRE CHECK(writer.WriteToFile(path));
        }
        manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
        BuiltinResourceManager resources;
        resources.InitializeResources();
        Texture2D* texture = dynamic_cast<Texture2D*>(resources.GetResource(Texture2D::kClassID, "Soft.psd"));
        REQUIRE CHECK(texture != nullptr);
        CHECK_EQUAL(BuiltinSpotCookieResource::kSize, texture->GetDataWidth());
        CHECK_EQUAL(BuiltinSpotCookieResource::kSize, texture->GetDataHeight());
        CHECK_EQUAL(int(kTexFormatAlpha8), int(texture->GetDataFormat()));
        const int middle = BuiltinSpotCookieResource::kSize / 2;
        CHECK_CLOSE(1.0F, texture->GetPixel(0, middle, middle).a, 0.01F);
        CHECK_CLOSE(0.0F, texture->GetPixel(0, 0, middle).a, 0.01F);
    }
}
