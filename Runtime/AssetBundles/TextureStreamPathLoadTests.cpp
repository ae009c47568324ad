// Textures whose resource stream record names a file outside the game,
// loaded as the player loads them: from a serialized file of the data folder
// and from an asset bundle. Their pixels come from nowhere but the game.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/AssetBundles/AssetBundleCreationTestFixture.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace bundletest;

namespace TextureStreamPathLoadTestsDetail
{
    // A readable 4 x 4 texture stored with no inline pixels and a stream
    // record, as files hold one.
    struct StreamedTexture
    {
        std::string name;
        int width = 4, height = 4, imageSize = 64, format = kTexFormatRGBA32, mipCount = 1, imageCount = 1;
        bool readable = true;
        int dimension = kTexDim2D;
        StreamingInfo stream;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
            transfer.Transfer(imageSize, "m_CompleteImageSize");
            transfer.Transfer(format, "m_TextureFormat");
            transfer.Transfer(mipCount, "m_MipCount");
            transfer.Transfer(readable, "m_IsReadable");
            transfer.Align();
            transfer.Transfer(imageCount, "m_ImageCount");
            transfer.Transfer(dimension, "m_TextureDimension");
            unsigned count = 0;
            transfer.TransferTypeless(&count, "image data", kMetaHidden);
            transfer.TransferTypelessData(count, nullptr);
            transfer.Transfer(stream, "m_StreamData");
        }
    };

    struct Streamed
    {
        std::int64_t pathID;
        const char* name;
        std::string path;
        bool kept;
    };

    // The textures, each under its own path ID, with the stored form's own
    // type tree (the loader reads them by field names).
    void AddTextures(SerializedFileBuilder& builder, const std::vector<Streamed>& textures)
    {
        builder.typeTrees = true;
        StreamedTexture layout;
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &layout, int(sizeof(layout)));
        proxy.BeginTransfer("Base", "Texture2D", reinterpret_cast<char*>(&layout), kNoTransferFlags);
        layout.Transfer(proxy);
        proxy.EndTransfer();
        builder.AddType(Texture2D::kClassID).tree = tree;
        for (const Streamed& texture : textures)
        {
            StreamedTexture stored;
            stored.name = texture.name;
            stored.stream.offset = 16;
            stored.stream.size = 64;
            stored.stream.path = texture.path.c_str();
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
            builder.AddObject(texture.pathID, std::int16_t(Texture2D::kClassID), bytes.data(), bytes.size());
        }
    }

    // A game of its own: a data folder made the current one, as the player
    // makes it, beside a folder of a file that is not the game's.
    struct GameFolders
    {
        GameFolders(const std::string& root) : data(root + "/Data"), outside(root + "/outside")
        {
            std::filesystem::create_directories(data);
            std::filesystem::create_directories(outside);
            const std::vector<char> bytes(4096, 'S');
            std::ofstream(outside + "/secret.bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            std::ofstream(data + "/pixels.resS", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            // Links a downloaded game may hold: to a folder and a file
            // elsewhere, to a folder below one elsewhere (its ".." is not the
            // data folder), and to itself.
            std::filesystem::create_directories(outside + "/deep");
            std::ofstream(outside + "/secret.resS", std::ios::binary)
                .write(bytes.data(), std::streamsize(bytes.size()));
            std::filesystem::create_directory_symlink(outside, data + "/elsewhere");
            std::filesystem::create_symlink(outside + "/secret.bin", data + "/linked.resS");
            std::filesystem::create_directory_symlink(outside + "/deep", data + "/hop");
            std::filesystem::create_symlink(data + "/loop", data + "/loop");
            saved = File::GetCurrentDirectory();
            File::SetCurrentDirectory(data);
        }
        ~GameFolders() { File::SetCurrentDirectory(saved); }
        std::string data, outside, saved;
    };

    // A device for the awake of a streamed texture, which waits for its
    // upload from the file; listed before the fixture, it outlives its objects.
    struct DeviceScope
    {
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };
    struct StreamPathFixture : DeviceScope, CreationFixture
    {};

    // Each texture loads; a refused one keeps no stream and no pixels (its
    // size reads 0) and logs one error naming it.
    void CheckLoaded(PersistentManager& manager, const std::string& file, const std::vector<Streamed>& textures)
    {
        for (const Streamed& texture : textures)
        {
            if (!texture.kept)
                ExpectLogMessageTriggeredByTest(LogType_Error, (std::string("Texture2D '") + texture.name +
                                                                "' names the resource stream '" + texture.path + "'")
                                                                   .c_str());
            Texture2D* loaded = dynamic_cast<Texture2D*>(
                InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(file, texture.pathID)));
            REQUIRE CHECK(loaded != nullptr);
            const std::string path = loaded->GetStreamData().path.c_str();
            const bool kept = path == texture.path && loaded->GetDataWidth() == 4;
            const bool refused = path.empty() && loaded->GetDataWidth() == 0;
            if (texture.kept ? !kept : !refused)
                CHECK_EQUAL(texture.name, texture.kept ? "its stream kept" : "its stream refused");
        }
    }
}

SUITE(TextureStreamPathLoadTests)
{
    using namespace TextureStreamPathLoadTestsDetail;

    TEST_FIXTURE(StreamPathFixture, FromADataFolderFile_StreamsOutsideTheDataFolderAreRefused)
    {
        GameFolders game(folder.Path());
        const std::vector<Streamed> textures = {
            {2, "inside", "pixels.resS", true},
            {3, "absolute", game.outside + "/secret.bin", false},
            {4, "climbing", "../outside/secret.bin", false},
            {5, "far up", "../../../../../../../../etc/hostname", false},
            {6, "folder link", "elsewhere/secret.bin", false},
            {7, "file link", "linked.resS", false},
            {8, "link then up", "hop/../secret.resS", false},
            {9, "loop", "loop/pixels.resS", false},
        };
        SerializedFileBuilder builder;
        AddTextures(builder, textures);
        REQUIRE CHECK(builder.WriteToFile(game.data + "/textures.assets"));
        CheckLoaded(manager, "textures.assets", textures);
    }

    TEST_FIXTURE(StreamPathFixture, FromABundle_StreamsOutsideTheBundleAndTheDataFolderAreRefused)
    {
        GameFolders game(folder.Path());
        const std::vector<Streamed> textures = {
            {2, "in its bundle", "archive:/CAB-textures/CAB-textures.resS", true},
            {3, "in the data folder", "pixels.resS", true},
            {4, "another bundle", "archive:/CAB-textures/../CAB-other/CAB-other.resS", false},
            {5, "absolute", game.outside + "/secret.bin", false},
            {6, "climbing", "../../outside/secret.bin", false},
        };
        SerializedFileBuilder builder;
        Object* made = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        static_cast<AssetBundle*>(made)->m_AssetBundleName = "textures";
        builder.typeTrees = true;
        builder.AddObject(1, *made);
        DestroySingleObject(made);
        AddTextures(builder, textures);
        const dynamic_array<std::uint8_t> file = builder.Build();
        const std::string path = WriteBytes(
            "textures.bundle",
            BundleArchive(kUncompressed, "CAB-textures", TestArchive::Bytes(file.begin(), file.end())));
        AssetBundleLoadFromFileAsyncOperation* load = new AssetBundleLoadFromFileAsyncOperation(NorvoStr(path.c_str()));
        load->ExecuteSynchronously();
        AssetBundle* bundle = Keep(load->GetAssetBundle());
        load->Release();
        REQUIRE CHECK(bundle != nullptr);
        CheckLoaded(manager, "archive:/CAB-textures/CAB-textures", textures);
    }
}
