/*
 * Checks the GUI texture drawing three ways: through the free DrawGUITexture functions, through a
 * GUITexture element, and through the cursor host that ends in the same routine. Most tests draw
 * once through the fixture, whose drawDevice records the draw, then decode the recorded vertices
 * and indices and compare them with values worked out by hand. Since recordings pile up, a test
 * that draws again clears them first. Graphics capabilities and the master texture limit are
 * shared state that some tests change before drawing. The remaining tests cover the texture scale,
 * screen rectangle and hit test, defaults, and stored form.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Camera/RenderLayers/GUITestScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/ShaderInfoWatchingDevice.h"
#include "Runtime/Graphics/SpriteStoredRect.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>

namespace
{
    using guitest::GUIFixture;
    using guitest::VertexAt;

    // A texture of given device and data sizes, outside the object table.
    class GUITestSizedTexture : public Texture
    {
    public:
        GUITestSizedTexture(int glWidth, int glHeight, int dataWidth, int dataHeight, int mipCount)
            : Texture(kMemBaseObject, kObjectCreationMainThread), m_GLWidth(glWidth), m_GLHeight(glHeight),
              m_DataWidth(dataWidth), m_DataHeight(dataHeight)
        {
            m_TexID = TextureID(42);
            // Together with the master texture limit this decides which sizes the scale is worked
            // out from: the cases below expect halved sizes at limit 1 with 8 mips, but full sizes
            // with a single mip.
            m_MipCount = mipCount;
        }
        TextureDimension GetDimension() const override { return kTexDim2D; }
        int GetDataWidth() const override { return m_DataWidth; }
        int GetDataHeight() const override { return m_DataHeight; }
        int GetGLWidth() const override { return m_GLWidth; }
        int GetGLHeight() const override { return m_GLHeight; }
        int GetStorageMemorySize() const override { return 0; }
        void UnloadFromGfxDevice(bool) override {}
        void UploadToGfxDevice() override {}
        bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    private:
        // Device and data sizes are held apart so that a padded image, such as 100 x 50 data in a
        // 128 x 64 device texture, can be described without uploading anything.
        int m_GLWidth, m_GLHeight, m_DataWidth, m_DataHeight;
    };

    // A GUI texture's stored form.
    struct StoredGUITexture
    {
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        PPtr<Texture> texture;
        // These values are exact in binary, so the element can be compared with == after reading.
        // The inset and border numbers all differ, so two swapped fields would show.
        ColorRGBAf color{0.25F, 0.5F, 0.75F, 1.0F};
        Rectf inset{1, 2, 3, 4};
        int32_t left = 5, right = 6, top = 7, bottom = 8;

        // The order of these calls is the byte layout. It has to match the element's own transfer,
        // because the stored-form test compares the written bytes one for one.
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // The flag takes one byte, so padding follows it before the next field. Without this,
            // everything after it would sit at a different offset.
            transfer.Align();
            transfer.Transfer(texture, "m_Texture");
            transfer.Transfer(color, "m_Color");
            SpriteStoredRect rect(inset);
            transfer.Transfer(rect, "m_PixelInset");
            transfer.Transfer(left, "m_LeftBorder");
            transfer.Transfer(right, "m_RightBorder");
            transfer.Transfer(top, "m_TopBorder");
            transfer.Transfer(bottom, "m_BottomBorder");
        }
    };

    // Gives the four bytes in memory order, which is the order the device reads them in, so the
    // text does not depend on the byte order of the machine.
    std::string ColorBytes(uint32_t packed)
    {
        uint8_t b[4];
        std::memcpy(b, &packed, 4);
        return std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + " " + std::to_string(b[3]);
    }

    // The count is only an upper limit. Passing more than the expected number, such as 99 for a
    // quad, prints the whole list, so surplus indices also fail the comparison.
    std::string Indices(const std::vector<uint16_t>& indices, size_t count)
    {
        std::string text;
        for (size_t i = 0; i < count && i < indices.size(); ++i)
            text += (i == 0 ? "" : " ") + std::to_string(indices[i]);
        return text;
    }
}

SUITE(GUITextureTests)
{
    TEST_FIXTURE(GUIFixture, FreeDraw_SnapsEdgesToTheFloorOfValuePlusHalf)
    {
        const struct
        {
            // One number serves as both x and y, with a size of 4, so left and right are also the
            // expected near and far y. For 10.5 the edges are floor(11.0) = 11 and floor(14.5 +
            // 0.5) = 15; for -0.6 they are floor(-0.1) = -1 and floor(3.9) = 3.
            float x;
            float left, right;
        } cases[] = {{10.5F, 11, 15}, {-0.5F, 0, 4}, {-0.6F, -1, 3}, {2.0F, 2, 6}, {-2.4F, -2, 2},
                     // A whole negative edge stays where it is.
                     {-2.5F, -2, 2}, {-3.5F, -3, 1}};
        Texture2D* texture = NewTexture(16, 16);
        for (const auto& c : cases)
        {
            // Without clearing, the count would exceed 1 from the second case on and draws[0]
            // would still be the first case.
            drawDevice.draws.clear();
            DrawGUITexture(Rectf(c.x, c.x, 4.0F, 4.0F), texture, ColorRGBA32(1, 2, 3, 4));
            // REQUIRE ends the test on failure, so the index below never reaches into an empty
            // list.
            REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
            const SpriteDrawDevice::Draw& draw = drawDevice.draws[0];
            // (X0, Y1), (X1, Y1), (X0, Y0), (X1, Y0).
            CHECK_EQUAL(c.left, VertexAt(draw, 0).x);
            CHECK_EQUAL(c.right, VertexAt(draw, 1).x);
            CHECK_EQUAL(c.right, VertexAt(draw, 0).y);
            CHECK_EQUAL(c.left, VertexAt(draw, 2).y);
        }
    }

    TEST_FIXTURE(GUIFixture, FreeDraw_WithoutBorders_IsOneQuadOverTheSourceRect)
    {
        Texture2D* texture = NewTexture(16, 16);
        DrawGUITexture(Rectf(0, 0, 8, 4), texture, Rectf(0.25F, 0.5F, 0.5F, 0.25F), 0, 0, 0, 0, ColorRGBA32(10, 20, 30, 40));
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        const SpriteDrawDevice::Draw& draw = drawDevice.draws[0];
        CHECK_EQUAL(4u * sizeof(GUITextureVertex), draw.vertexBytes.size());
        // Two triangles, 0 2 1 and 1 2 3, share the diagonal between vertices 1 and 2.
        CHECK_EQUAL("0 2 1 1 2 3", Indices(draw.indices, 99));
        // The source spans u 0.25 to 0.25 + 0.5 = 0.75 and v 0.5 to 0.5 + 0.25 = 0.75. The first
        // row lies at the far y, 4, and takes the lower v, so v falls as y grows.
        const GUITextureVertex expected[4] = {{0, 4, 0, 0, 0.25F, 0.5F},
                                              {8, 4, 0, 0, 0.75F, 0.5F},
                                              {0, 0, 0, 0, 0.25F, 0.75F},
                                              {8, 0, 0, 0, 0.75F, 0.75F}};
        for (int i = 0; i < 4; ++i)
        {
            const GUITextureVertex v = VertexAt(draw, i);
            CHECK_EQUAL(expected[i].x, v.x);
            CHECK_EQUAL(expected[i].y, v.y);
            CHECK_EQUAL(0.0F, v.z);
            CHECK_CLOSE(expected[i].u, v.u, 1e-6F);
            CHECK_CLOSE(expected[i].v, v.v, 1e-6F);
            CHECK_EQUAL("10 20 30 40", ColorBytes(v.color));
        }

        // A device with swizzled colours gets R and B swapped.
        GetGraphicsCaps().swizzleVertexColors = true;
        drawDevice.draws.clear();
        DrawGUITexture(Rectf(0, 0, 8, 4), texture, ColorRGBA32(10, 20, 30, 40));
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        // Only the first and third bytes change places; green and alpha stay where they were.
        CHECK_EQUAL("30 20 10 40", ColorBytes(VertexAt(drawDevice.draws[0], 0).color));
    }

    TEST_FIXTURE(GUIFixture, FreeDraw_WithBorders_IsANineCellGridWhoseFarRowTakesTheSourceLowerEdge)
    {
        Texture2D* texture = NewTexture(16, 8);
        // Left 2, right 4, top 1, bottom 2 over a 32 x 16 rectangle.
        DrawGUITexture(Rectf(0, 0, 32, 16), texture, 2, 4, 1, 2, ColorRGBA32(255, 255, 255, 255));
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        const SpriteDrawDevice::Draw& draw = drawDevice.draws[0];
        CHECK_EQUAL(16u * sizeof(GUITextureVertex), draw.vertexBytes.size());
        // A 4 x 4 grid of vertices has nine cells, each of two triangles: 9 * 2 * 3 = 54 indices.
        REQUIRE CHECK_EQUAL(54u, draw.indices.size());
        // A cell whose first corner is n uses n, n+4, n+1 and n+1, n+4, n+5, because a row holds
        // four vertices. The last cell therefore starts at corner 10.
        CHECK_EQUAL("0 4 1 1 4 5 1 5 2 2 5 6", Indices(draw.indices, 12));
        CHECK_EQUAL("10 14 11 11 14 15", Indices(std::vector<uint16_t>(draw.indices.end() - 6, draw.indices.end()), 6));
        // Borders keep their texture pixel size on screen, and only the middle stretches: the
        // right border starts at 32 - 4 = 28 on screen and at 1 - 4/16 = 0.75 in the texture.
        const float xs[4] = {0, 2, 28, 32}, us[4] = {0, 2.0F / 16, 1 - 4.0F / 16, 1};
        // The bottom border belongs to the far y: its inner edge is 16 - 2 = 14 with v 2/8. The
        // top border of 1 ends at y 1 with v 1 - 1/8.
        const float ys[4] = {16, 14, 1, 0}, vs[4] = {0, 2.0F / 8, 1 - 1.0F / 8, 1};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                const GUITextureVertex v = VertexAt(draw, row * 4 + column);
                CHECK_EQUAL(xs[column], v.x);
                CHECK_CLOSE(us[column], v.u, 1e-6F);
                CHECK_EQUAL(ys[row], v.y);
                CHECK_CLOSE(vs[row], v.v, 1e-6F);
            }
    }

    TEST_FIXTURE(GUIFixture, FreeDraw_NullTexture_LogsAndDrawsNothing)
    {
        // The capture has to exist before the draw to catch its message.
        logtest::LogCapture log;
        DrawGUITexture(Rectf(0, 0, 8, 8), nullptr, ColorRGBA32(255, 255, 255, 255));
        CHECK(drawDevice.draws.empty());
        CHECK_EQUAL(1u, log.Count());
        CHECK(log.Text().find("DrawGUITexture: texture is null") != std::string::npos);
    }

    TEST_FIXTURE(GUIFixture, ElementDraw_ColourClampsAndRounds_ZeroBordersStillGiveTheGrid)
    {
        // On a 64 pixel camera the centre is 32 and the size 0.5 * 64 = 32, so the element covers
        // 16 to 48 on both axes.
        GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.5F, 0), Vector3f(0.5F, 0.5F, 1));
        element.SetColor(ColorRGBAf(1.5F, -0.2F, 0.5F, 1.0F));
        element.RenderGUIElement(Rectf(0, 0, 64, 64));
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        const SpriteDrawDevice::Draw& draw = drawDevice.draws[0];
        // The element uses the grid even with zero borders, whereas the free function falls back
        // to a single quad of four vertices.
        CHECK_EQUAL(16u * sizeof(GUITextureVertex), draw.vertexBytes.size());
        CHECK_EQUAL(54u, draw.indices.size());
        // 1.5 clamps to 255 and -0.2 to 0, while 0.5 * 255 = 127.5 rounds up to 128.
        CHECK_EQUAL("255 0 128 255", ColorBytes(VertexAt(draw, 0).color));
        // Zero-size border cells: columns 0 and 1 coincide, rows run upward.
        CHECK_EQUAL(16.0F, VertexAt(draw, 0).x);
        CHECK_EQUAL(16.0F, VertexAt(draw, 1).x);
        CHECK_EQUAL(16.0F, VertexAt(draw, 0).y);
        CHECK_EQUAL(48.0F, VertexAt(draw, 15).x);
        CHECK_EQUAL(48.0F, VertexAt(draw, 15).y);
        CHECK_EQUAL(1.0F, VertexAt(draw, 15).v);

        // The colour is not set again before the second draw, so this also shows that the byte
        // order is chosen when drawing and not when the colour is stored.
        GetGraphicsCaps().swizzleVertexColors = true;
        drawDevice.draws.clear();
        element.RenderGUIElement(Rectf(0, 0, 64, 64));
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        CHECK_EQUAL("128 0 255 255", ColorBytes(VertexAt(drawDevice.draws[0], 0).color));
    }

    // Each pass of the GUI shader announces its own place in the sub-shader.
    TEST_FIXTURE(GUIFixture, ElementDraw_EachPassAnnouncesItsPassIndex)
    {
        Shader* twoPasses = Make(
            shadertest::ShaderText("Hidden/Internal-GUITexture-TwoPasses",
                                   "SubShader { " + shadertest::PassWith("") + shadertest::PassWith("") + " }"));
        // The GUI material is made on first need from the shader of this name, so the replacement
        // is registered before the element is made or drawn.
        GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader",
                                                     twoPasses->GetInstanceID());
        GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.5F, 0), Vector3f(0.5F, 0.5F, 1));
        ShaderInfoWatchingDevice watcher;
        // Declared after the watcher, so it is destroyed first and the watcher outlives its time
        // as the current device.
        ScopedGfxDeviceForTests scope(&watcher, &watcher);
        element.RenderGUIElement(Rectf(0, 0, 64, 64));
        // A draw that announced a fixed index would give 0, 0 here.
        CHECK(std::vector<int>({0, 1}) == watcher.Passes());
    }

    TEST_FIXTURE(GUIFixture, ElementWithoutTexture_DrawsNothingAndKeepsNoSheet)
    {
        GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.5F, 0), Vector3f(1, 1, 1));
        CHECK(element.GetPropertySheet() != nullptr);
        const ShaderPropertySheet* sheet = element.GetPropertySheet();
        element.SetTexture(nullptr);
        // The old sheet stays until a texture can be resolved.
        CHECK(element.GetPropertySheet() == sheet);
        // The sheet is still there at this point, so having a sheet does not mean there is
        // something to draw; the missing texture alone must stop it.
        element.RenderGUIElement(Rectf(0, 0, 64, 64));
        CHECK(drawDevice.draws.empty());
    }

    TEST(HandleGUITextureProps_ScalesThePaddedShareAtTheMipLimit)
    {
        // The limit is static and outlives the test, so it is put back after the loop.
        const int savedLimit = Texture::GetMasterTextureLimit();
        const struct
        {
            // The scale is data size over device size, both halved once per limit level if there
            // are mips. The first row gives 50/64 = 0.78125 and 25/32 = 0.78125.
            int glWidth, glHeight, dataWidth, dataHeight, mipCount, limit;
            float scaleX, scaleY;
        } cases[] = {
            {128, 64, 100, 50, 8, 1, 50.0F / 64, 25.0F / 32},
            {128, 64, 100, 50, 1, 1, 100.0F / 128, 50.0F / 64},
            {128, 64, 100, 50, 8, 0, 100.0F / 128, 50.0F / 64},
            // Power-of-two data is drawn whole.
            {128, 64, 128, 64, 8, 1, 1, 1},
        };
        Prismal::FastPropertyName st;
        st.Init("_MainTex_ST");
        for (const auto& c : cases)
        {
            // Set before the properties are filled in, because the scale is worked out in that
            // call.
            Texture::SetMasterTextureLimit(c.limit, false);
            GUITestSizedTexture texture(c.glWidth, c.glHeight, c.dataWidth, c.dataHeight, c.mipCount);
            // A new sheet for each case keeps a value left by the previous one from passing the
            // check.
            ShaderPropertySheet* sheet = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
            HandleGUITextureProps(sheet, &texture);
            const int offset = sheet->FindVectorOffset(st);
            // A negative offset means the property was never set, and there would be nothing to
            // read.
            REQUIRE CHECK(offset >= 0);
            const Vector4f value = sheet->GetVectorValue(offset);
            CHECK_CLOSE(c.scaleX, value.x, 1e-6F);
            CHECK_CLOSE(c.scaleY, value.y, 1e-6F);
            CHECK_EQUAL(0.0F, value.z);
            CHECK_EQUAL(0.0F, value.w);
            sheet->Release();
        }
        Texture::SetMasterTextureLimit(savedLimit, false);
    }

    TEST_FIXTURE(GUIFixture, ScreenRectAndHitTest_AreHalfOpenOnTheFarEdges)
    {
        GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.25F, 3), Vector3f(0.5F, 0.5F, 1));
        element.SetPixelInset(Rectf(1, 2, 3, 4));
        const Rectf cameraRect(100, 50, 200, 100);
        const Rectf rect = element.GetScreenRect(cameraRect);
        // The camera's own offset is not added; z plays no part.
        CHECK_EQUAL(51.0F, rect.x);
        CHECK_EQUAL(2.0F, rect.y);
        CHECK_EQUAL(103.0F, rect.width);
        CHECK_EQUAL(54.0F, rect.height);
        const struct
        {
            // The far edges are 51 + 103 = 154 and 2 + 54 = 56. A point exactly on either misses,
            // while one exactly on a near edge hits.
            float x, y;
            bool hit;
        } cases[] = {{51, 2, true}, {153.99F, 55.99F, true}, {154, 10, false}, {60, 56, false}, {50.99F, 10, false}, {60, 1.99F, false}};
        for (const auto& c : cases)
            CHECK_EQUAL(c.hit, element.HitTest(Vector2f(c.x, c.y), cameraRect));
    }

    TEST_FIXTURE(GUIFixture, Defaults_AreHalfGreyNoInsetNoBorders)
    {
        GUITexture& element = NewGUITexture(Vector3f(0.5F, 0.5F, 0), Vector3f(1, 1, 1));
        CHECK(element.GetColor() == ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F));
        CHECK(element.GetPixelInset() == Rectf(0, 0, 0, 0));
        CHECK_EQUAL(0, element.GetBorders().left + element.GetBorders().right + element.GetBorders().top + element.GetBorders().bottom);
        // The whole camera rectangle at the centre with scale 1.
        const Rectf rect = element.GetScreenRect(Rectf(0, 0, 64, 32));
        CHECK(rect == Rectf(0, 0, 64, 32));
    }

    TEST_FIXTURE(GUIFixture, CursorHost_RecordsAndDrawsThroughTheGUIRoutineInScreenPixels)
    {
        // The host draws through this hook, so without one installed the checks below would have
        // nothing to look at.
        REQUIRE CHECK(gPlayerCursorDrawingHooks.Get().draw != nullptr);
        PlayerCursorHost host;
        Texture2D* texture = NewTexture(16, 16);
        const std::uint8_t tint[4] = {128, 128, 128, 128};
        GfxDevice& device = *GetGfxDevice();
        // Taken as a copy, since beginning the screen drawing replaces the device's matrix and
        // ending it must bring back the same bytes.
        const Matrix4x4f projection = device.GetProjectionMatrix();
        host.BeginScreenPixelDrawing();
        // A negative height draws downwards from the hotspot row.
        host.DrawGUITexture(10, 20, 16, -16, texture, tint);
        host.EndScreenPixelDrawing();
        CHECK(std::memcmp(&device.GetProjectionMatrix(), &projection, sizeof(projection)) == 0);
        CHECK_EQUAL(1u, host.GetDrawCalls().size());
        REQUIRE CHECK_EQUAL(1u, drawDevice.draws.size());
        const GUITextureVertex first = VertexAt(drawDevice.draws[0], 0);
        CHECK_EQUAL(10.0F, first.x);
        // The first vertex takes y plus height, 20 - 16 = 4, so the negative height is carried
        // through and not made positive.
        CHECK_EQUAL(4.0F, first.y);
        CHECK_EQUAL("128 128 128 128", ColorBytes(first.color));
    }

    // The software cursor is drawn in pixels of the whole screen, whatever
    // viewport the frame's last camera left.
    TEST_FIXTURE(GUIFixture, CursorHost_DrawsOverTheWholeScreenAfterACameraOfPartOfIt)
    {
        RecordingScreenManager screen;
        screen.width = 200;
        screen.height = 100;
        // With a half-texel offset the projection would be shifted and would not match the plain
        // one built below.
        GetGraphicsCaps().usesHalfTexelOffset = false;
        PlayerCursorHost host;
        GfxDevice& device = *GetGfxDevice();
        device.SetViewport(RectInt(150, 60, 50, 40));
        host.BeginScreenPixelDrawing();
        CHECK(device.GetViewport() == RectInt(0, 0, 200, 100));
        Matrix4x4f pixels;
        // One unit is one pixel of the 200 x 100 screen, not of the 50 x 40 viewport set above.
        pixels.SetOrtho(0, 200, 0, 100, -1, 100);
        CHECK(CompareApproximately(pixels, device.GetProjectionMatrix(), 1e-6F));
        host.EndScreenPixelDrawing();
    }

    TEST_FIXTURE(GUIFixture, CursorHost_KeepsNoPixelsOfDestroyedTextures)
    {
        PlayerCursorHost host;
        Cursors::CursorTexture info;
        info.width = 2;
        info.height = 2;
        // 2 x 2 pixels of four bytes each.
        const std::vector<std::uint8_t> pixels(16, 0);
        // All alive at once, so that no two share an address.
        std::vector<Texture2D*> destroyed;
        for (int i = 0; i < 10; ++i)
        {
            destroyed.push_back(NewTestObject<Texture2D>(false));
            host.RegisterTexture(destroyed.back(), info, pixels);
        }
        // The host is not told about this. The pointers in the list dangle afterwards and are not
        // used again.
        for (Texture2D* texture : destroyed)
            DestroySingleObject(texture);
        Texture2D* live = NewTexture(2, 2);
        host.RegisterTexture(live, info, pixels);
        Texture2D* second = NewTexture(2, 2);
        host.RegisterTexture(second, info, pixels);
        // Twelve textures were registered and ten destroyed, so only the two live ones may remain.
        CHECK_EQUAL(2u, host.GetRegisteredTextureCount());
    }

    TEST_FIXTURE(GUIFixture, StoredForm_IsReadByEveryReader_AndWrittenBackByteForByte)
    {
        StoredGUITexture stored;
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        for (int reader = 0; reader < 3; ++reader)
        {
            // Each reader gets a new element, so values read by an earlier one cannot hide a field
            // it missed.
            GUITexture* element = NewTestObject<GUITexture>(true);
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *element));
            else if (reader == 1)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<true>(stored, *element));
            else
                ReadStoredFormSafely(stored, "GUITexture", *element);
            CHECK(element->GetColor() == stored.color);
            CHECK(element->GetPixelInset() == stored.inset);
            CHECK_EQUAL(5, element->GetBorders().left);
            CHECK_EQUAL(6, element->GetBorders().right);
            CHECK_EQUAL(7, element->GetBorders().top);
            CHECK_EQUAL(8, element->GetBorders().bottom);
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*element);
            // The array check reads expected.size() bytes from both sides, so the lengths must
            // agree first.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }
}
