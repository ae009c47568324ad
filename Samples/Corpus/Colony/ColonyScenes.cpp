// The colony whose building kinds arrive as content: the hut ships with
// the game as a chunk-packed bundle of StreamingAssets/Kinds; the farm, the
// sawmill and the market wait on the content server (a folder
// "ContentServer" beside the scenes, which the check's server serves), each
// packed another way a build packs bundles, beside a catalogue naming each
// kind's file, its hash and its size. Each kind's bundle holds its rules (a
// JSON text) and its paint (a texture); the market's holds the source of
// its shader instead, made into a material at run time. The shipped bundle
// also holds the kernel of the colony's growth map, for devices that
// compute.
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/Word.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <fstream>
#include <functional>

namespace ColonyScenesDetail
{
    using Pixel = std::function<ColorRGBA32(int, int)>;
    using Packing = BundleArchiveWriter::Packing;

    // Makes a 16 by 16 texture by asking pixel(x, y) for each colour. The object is created in
    // code and handed back by reference; it is not freed here, and KindBundle still needs it alive
    // to pack it.
    Texture2D& Paint(const char* name, const Pixel& pixel)
    {
        const int size = 16;
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->SetName(name);
        texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0);
        texture->SetFilterMode(0);
        std::vector<ColorRGBA32> pixels(size_t(size * size));
        // Row by row: the pixel at x 3, y 2 lands at 2 * 16 + 3 = 35. SetPixels32 below is given
        // the count of pixels, 256, not of bytes.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[size_t(y * size + x)] = pixel(x, y);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        return *texture;
    }

    TextAsset& Text(const char* name, const std::string& text)
    {
        TextAsset* asset = CreateObjectFromCode<TextAsset>();
        asset->SetName(name);
        asset->SetScript(NorvoStr(text.c_str(), text.size()));
        return *asset;
    }

    // A kind's bundle: its rules, and its paint or its shader's source.
    std::vector<std::uint8_t> KindBundle(const char* name, const std::string& rules, Texture2D* paint,
                                         const std::string& shaderSource, Packing packing,
                                         ComputeShader* kernel = nullptr)
    {
        // Parts are optional: a null paint or kernel and an empty shaderSource each leave their
        // assets out, while the rules always go in. An asset is added to the bundle and then
        // listed under a path such as assets/kinds/farm.json, the name it can be loaded by.
        const std::string node = std::string("CAB-") + name;
        BundleArchiveWriter bundle(name, node.c_str());
        TextAsset& rulesAsset = Text(name, rules);
        bundle.AddAsset(rulesAsset);
        bundle.ListAsset((std::string("assets/kinds/") + name + ".json").c_str(), rulesAsset);
        if (paint != nullptr)
        {
            bundle.AddAsset(*paint);
            bundle.ListAsset((std::string("assets/kinds/") + name + ".png").c_str(), *paint);
            // Its pixels stream from the bundle's resource file.
            bundle.StreamPixels(*paint);
        }
        if (!shaderSource.empty())
        {
            // Carried as plain text rather than as a shader, under a name of its own so that it
            // does not clash with the rules, which carry the bare kind name.
            TextAsset& source = Text((std::string(name) + " shader").c_str(), shaderSource);
            bundle.AddAsset(source);
            bundle.ListAsset((std::string("assets/kinds/") + name + " shader.txt").c_str(), source);
        }
        if (kernel != nullptr)
        {
            bundle.AddAsset(*kernel);
            bundle.ListAsset("assets/colony/growth.compute", *kernel);
        }
        // An empty result is the sign of failure. It is logged here and returned as it is, and
        // WriteColony stops when it meets one.
        std::vector<std::uint8_t> bytes = bundle.Build(packing);
        if (bytes.empty())
            ErrorString(Format("The kind '%s' could not be packed into its bundle", name));
        return bytes;
    }

    // Builds the JSON by joining text, with no escaping, so name and needs must hold no quotes or
    // backslashes. The market's call gives
    // {"name":"Market","wood":25,"food":2,"homes":0,"sawn":0,"needs":"Sawmill"}. There needs holds
    // the other kind's name as its rules spell it, not the lower-case bundle name.
    std::string Rules(const char* name, int wood, int food, int homes, int sawn, const char* needs)
    {
        return std::string("{\"name\":\"") + name + "\",\"wood\":" + std::to_string(wood) +
               ",\"food\":" + std::to_string(food) + ",\"homes\":" + std::to_string(homes) +
               ",\"sawn\":" + std::to_string(sawn) + ",\"needs\":\"" + needs + "\"}";
    }

    // The only pass is borrowed from Colony/Flat, so that shader has to be present where this text
    // is compiled; with Fallback Off nothing takes its place. Geometry+10 draws it after the
    // ordinary opaque queue. The properties cover a colour, a texture, a range, a float and a
    // vector.
    const char kMarketShader[] = "Shader \"Colony/Market\" {\n"
                                 "  Properties {\n"
                                 "    _Color (\"Awning\", Color) = (0.85,0.2,0.65,1)\n"
                                 "    _MainTex (\"Paint\", 2D) = \"white\" {}\n"
                                 "    _Stripes (\"Stripes\", Range(1, 8)) = 4\n"
                                 "    _Sway (\"Sway\", Float) = 0.25\n"
                                 "    _Wind (\"Wind\", Vector) = (1, 0, 0.5, 0)\n"
                                 "  }\n"
                                 "  SubShader {\n"
                                 "    Tags { \"RenderType\"=\"Opaque\" \"Queue\"=\"Geometry+10\" }\n"
                                 "    UsePass \"Colony/Flat/FLAT\"\n"
                                 "  }\n"
                                 "  Fallback Off\n"
                                 "}\n";

    // Each hut's appeal: 1, and 1 for each farm and 2 for each market beside
    // it; other cells none.
    const char kGrowthKernel[] =
        "#version 430\n"
        "layout(local_size_x = 8) in;\n"
        "layout(std430, binding = 0) buffer Cells { int cells[]; };\n"
        "layout(std430, binding = 1) buffer Growth { int growth[]; };\n"
        "uniform int _Width;\n"
        "uniform int _Height;\n"
        "int Worth(int x, int y)\n"
        "{\n"
        "    if (x < 0 || y < 0 || x >= _Width || y >= _Height)\n"
        "        return 0;\n"
        "    int kind = cells[y * _Width + x];\n"
        "    return kind == 2 ? 1 : (kind == 4 ? 2 : 0);\n"
        "}\n"
        "void main()\n"
        "{\n"
        "    int i = int(gl_GlobalInvocationID.x);\n"
        "    if (i >= _Width * _Height)\n"
        "        return;\n"
        "    int x = i % _Width;\n"
        "    int y = i / _Width;\n"
        "    int value = 0;\n"
        "    if (cells[i] == 1)\n"
        "        value = 1 + Worth(x - 1, y) + Worth(x + 1, y) + Worth(x, y - 1) + Worth(x, y + 1);\n"
        "    growth[i] = value;\n"
        "}\n";

    // The kernel "Grow" for the desktop core devices that compute; its
    // buffers and values are read from the program where it runs.
    ComputeShader& GrowthShader()
    {
        // The kernel text handles one cell per invocation, in groups of 8. A grid of 12 cells
        // takes two groups, 16 invocations, and the last four return before touching the buffers.
        // A hut (1) with a farm (2) and a market (4) beside it gets 1 + 1 + 2 = 4; neighbours
        // outside the grid count 0.
        ComputeShader* shader = CreateObjectFromCode<ComputeShader>();
        shader->SetName("growth");
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererOpenGLCore;
        // The lowest desktop level: every desktop device that computes takes it.
        variant.targetLevel = kGfxLevelCore32;
        variant.kernels.resize(1);
        variant.kernels[0].name.Init("Grow");
        // Less one for the literal's closing zero, which is not part of the program text.
        const size_t length = sizeof(kGrowthKernel) - 1;
        variant.kernels[0].code.assign(reinterpret_cast<const std::uint8_t*>(kGrowthKernel),
                                       reinterpret_cast<const std::uint8_t*>(kGrowthKernel) + length);
        shader->GetVariants().push_back(variant);
        return *shader;
    }

    std::string HashOf(const std::vector<std::uint8_t>& bytes)
    {
        std::uint64_t first = 0, second = 0;
        // Hash128 reads the two values as seeds and then writes the result over them. Both start
        // at 0; whoever checks a file must use the same seeds or the hashes will differ.
        SpookyHash::Hash128(bytes.data(), bytes.size(), &first, &second);
        const core::string text = Hash128ToString(Hash128(first, second));
        return std::string(text.c_str(), text.size());
    }

    bool WriteServerFile(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // Binary mode keeps newlines untranslated, so the file has the very bytes that were hashed
        // and counted. The folder must exist, as a stream does not create one.
        std::ofstream file(AppendPathName(folder, name), std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed before the test, so a failed flush counts too; a failed open also shows there,
        // since the stream stays in its error state.
        file.close();
        return bool(file);
    }

    bool WriteColony(CorpusGameWriter& game)
    {
        const std::int64_t flat = game.GameShader("Flat", {{}});
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(3, 9, -1), Vector3f(90, 0, 0), ColorRGBAf(0.1f, 0.12f, 0.2f, 1));
        scene.Object("Ground", Vector3f(3, -0.1f, -1), Vector3f(0, 0, 0), Vector3f(9.5f, 0.1f, 5.5f))
            .Draw(cube, game.Material("Sand", ColorRGBAf(0.8f, 0.75f, 0.55f, 1), flat));
        // Parked 50 units down, where the ground hides it from the camera looking straight down.
        scene.Object("BuildingTemplate", Vector3f(0, -50, 0), Vector3f(0, 0, 0), Vector3f(1.4f, 0.6f, 1.4f))
            .Draw(cube, game.Material("Plaster", ColorRGBAf(1, 1, 1, 1), flat));
        scene.Object("Colony").Script("Colony");

        // The hut ships with the game.
        Texture2D& thatch = Paint("hut", [](int x, int y) {
            // Diagonal stripes: x + y of 1 is dark, 2 is light. The farm's stripes depend on x
            // alone and the sawmill's on y alone, so the paints differ in direction as well as
            // colour.
            return (x + y) % 4 < 2 ? ColorRGBA32(150, 90, 40, 255) : ColorRGBA32(170, 105, 50, 255);
        });
        const std::vector<std::uint8_t> base = KindBundle("hut", Rules("Hut", 10, 0, 3, 0, ""), &thatch, "",
                                                          Packing::kChunkBased, &GrowthShader());
        if (base.empty())
            return false;
        game.StreamingAsset("Kinds/base.bundle", base);

        struct Offered
        {
            const char* name;
            std::vector<std::uint8_t> bytes;
        };
        Texture2D& field = Paint("farm", [](int x, int) {
            return x % 4 < 2 ? ColorRGBA32(40, 170, 40, 255) : ColorRGBA32(60, 200, 50, 255);
        });
        Texture2D& planks = Paint("sawmill", [](int, int y) {
            return y % 4 < 2 ? ColorRGBA32(40, 70, 190, 255) : ColorRGBA32(50, 90, 220, 255);
        });
        const std::vector<Offered> offered = {
            {"farm", KindBundle("farm", Rules("Farm", 15, 4, 0, 0, ""), &field, "", Packing::kLzma)},
            {"sawmill", KindBundle("sawmill", Rules("Sawmill", 20, 0, 0, 6, ""), &planks, "", Packing::kUncompressed)},
            {"market",
             KindBundle("market", Rules("Market", 25, 2, 0, 0, "Sawmill"), nullptr, kMarketShader, Packing::kLzma)},
        };
        const std::string server = AppendPathName(game.DataFolder(), "ContentServer");
        if (!CreateDirectoryRecursive(server))
            return false;
        std::string catalogue;
        for (const Offered& each : offered)
        {
            const std::string file = std::string(each.name) + ".bundle";
            if (each.bytes.empty() || !WriteServerFile(server, file, each.bytes))
                return false;
            // One line per kind, its four fields split by tabs, so no name may hold a tab or
            // newline. The hash and size are of the packed bytes just written.
            catalogue += std::string(each.name) + "\t" + file + "\t" + HashOf(each.bytes) + "\t" +
                         std::to_string(each.bytes.size()) + "\n";
        }
        // Written last, once the bundles it names are on disk, so a run that fails on a bundle
        // stops before writing a catalogue that lists it.
        return WriteServerFile(server, "catalogue.txt", std::vector<std::uint8_t>(catalogue.begin(), catalogue.end()));
    }
}

CorpusGame ColonyGame()
{
    return {"Colony", {"Colony"}, &ColonyScenesDetail::WriteColony};
}
