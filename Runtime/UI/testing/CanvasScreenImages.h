#pragma once
// Images on an overlay canvas in screen pixels, for the suites that draw
// canvases on a real device: white vertices over a texture, tinted by the
// renderer's colour.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"

namespace canvastest
{
    // A quad from (x0, y0) to (x1, y1) in the pixels of a screen of
    // screenSize, written into a fresh mesh; the canvas's own transform sits
    // at the screen's centre, its children at its origin.
    inline UI::CanvasRenderer* ScreenImage(CanvasObjects& objects, Mesh* mesh, Transform* parent,
                                           Norvo::Material* material, Texture* texture, float screenSize, float x0,
                                           float y0, float x1, float y1, const ColorRGBAf& color)
    {
        UI::CanvasRenderer* renderer = objects.MakeRenderer("Image", parent);
        const float c = screenSize * 0.5F;
        const Vector3f positions[] = {Vector3f(x0 - c, y0 - c, 0), Vector3f(x0 - c, y1 - c, 0),
                                      Vector3f(x1 - c, y1 - c, 0), Vector3f(x1 - c, y0 - c, 0)};
        mesh->SetVertices(positions, 4);
        const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                                      ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
        mesh->SetColors(white, 4);
        const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        mesh->SetUv(0, uvs, 4);
        mesh->SetSubMeshCount(1, true);
        const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        renderer->SetMesh(mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        renderer->SetTexture(texture);
        renderer->SetColor(color);
        return renderer;
    }
}
