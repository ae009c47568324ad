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
#include "Runtime/Testing/NoDescriptorLeft.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

    // Files a reader must never wait on or read, as a game's data folder may
    // hold them: a pipe, a link to a device, and links to /proc/self/fd of
    // a deleted file and of a pipe the player holds open. A reader that
    // blocks on a pipe is let go after a few seconds, so that a fault shows
    // as a failed check rather than a hang.
    struct SpecialFiles
    {
        explicit SpecialFiles(const GameFolders& game)
        {
            mkfifo((game.data + "/pipe.resS").c_str(), 0600);
            std::filesystem::create_symlink("/dev/zero", game.data + "/zero.resS");
            const std::string held = game.outside + "/held.bin";
            std::ofstream(held, std::ios::binary).write(std::string(4096, 'S').data(), 4096);
            heldDescriptor = open(held.c_str(), O_RDONLY | O_CLOEXEC);
            unlink(held.c_str());
            std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(heldDescriptor),
                                            game.data + "/held.resS");
            if (pipe(pipeDescriptors) == 0)
                std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(pipeDescriptors[0]),
                                                game.data + "/piped.resS");
            fifo = game.data + "/pipe.resS";
            releaser = std::thread([this] { ReleaseBlockedReaders(); });
        }
        ~SpecialFiles()
        {
            done = true;
            releaser.join();
            for (int descriptor : {heldDescriptor, pipeDescriptors[0], pipeDescriptors[1]})
                if (descriptor >= 0)
                    close(descriptor);
        }
        void ReleaseBlockedReaders()
        {
            const auto start = std::chrono::steady_clock::now();
            while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // A writer that comes and goes ends a reader's wait on the pipe.
            const int writeEnd = pipeDescriptors[1];
            pipeDescriptors[1] = -1;
            close(writeEnd);
            while (!done)
            {
                const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    close(writer);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        std::string fifo;
        int heldDescriptor = -1;
        int pipeDescriptors[2] = {-1, -1};
        std::atomic<bool> done{false};
        std::thread releaser;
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

    // A bundle of an asset bundle object and the textures, its first node
    // named as given; null when it does not load.
    AssetBundle* LoadTextureBundle(CreationFixture& fixture, const char* name, const char* node,
                                   const std::vector<Streamed>& textures)
    {
        SerializedFileBuilder builder;
        Object* made = Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        static_cast<AssetBundle*>(made)->m_AssetBundleName = name;
        builder.typeTrees = true;
        builder.AddObject(1, *made);
        DestroySingleObject(made);
        AddTextures(builder, textures);
        const dynamic_array<std::uint8_t> file = builder.Build();
        const std::string path = fixture.WriteBytes(
            std::string(name) + ".bundle",
            BundleArchive(kUncompressed, node, TestArchive::Bytes(file.begin(), file.end())));
        AssetBundleLoadFromFileAsyncOperation* load = new AssetBundleLoadFromFileAsyncOperation(NorvoStr(path.c_str()));
        load->ExecuteSynchronously();
        AssetBundle* bundle = fixture.Keep(load->GetAssetBundle());
        load->Release();
        return bundle;
    }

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
            {10, "pipe", "pipe.resS", false},
            {11, "device link", "zero.resS", false},
            {12, "deleted file held open", "held.resS", false},
            {13, "pipe held open", "piped.resS", false},
        };
        SpecialFiles special(game);
        SerializedFileBuilder builder;
        AddTextures(builder, textures);
        REQUIRE CHECK(builder.WriteToFile(game.data + "/textures.assets"));
        CheckLoaded(manager, "textures.assets", textures);
    }

    TEST_FIXTURE(StreamPathFixture, FromAGameInstalledAsLinks_StreamsBesideItsFilesAreRead_AndLinksElsewhereRefused)
    {
        // Each game file a link to its copy in a store, as package managers
        // install: the shared assets and the stream they name lie there.
        GameFolders game(folder.Path());
        const std::string store = folder.Path() + "/store";
        std::filesystem::create_directories(store);
        std::filesystem::copy_file(game.data + "/pixels.resS", store + "/farmed.resS");
        std::filesystem::create_symlink(store + "/farmed.resS", game.data + "/farmed.resS");
        const std::vector<Streamed> textures = {
            {2, "farmed", "farmed.resS", true},
            {3, "inside", "pixels.resS", true},
            {4, "file link elsewhere", "linked.resS", false},
            {5, "folder link elsewhere", "elsewhere/secret.bin", false},
            {6, "pipe", "pipe.resS", false},
            {7, "deleted file held open", "held.resS", false},
        };
        SpecialFiles special(game);
        SerializedFileBuilder builder;
        AddTextures(builder, textures);
        REQUIRE CHECK(builder.WriteToFile(store + "/sharedassets0.assets"));
        std::filesystem::create_symlink(store + "/sharedassets0.assets", game.data + "/sharedassets0.assets");
        // A file of the game's records, not one of its own, linked from the
        // store: not read, and it makes the store no place of the game's.
        REQUIRE CHECK(builder.WriteToFile(store + "/named.assets"));
        std::filesystem::create_symlink(store + "/named.assets", game.data + "/named.assets");
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "The file 'named.assets' resolves outside the game's data folder");
        CHECK(InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID("named.assets", 2)) == nullptr);
        CheckLoaded(manager, "sharedassets0.assets", textures);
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
            {7, "pipe", "pipe.resS", false},
            {8, "deleted file held open", "held.resS", false},
        };
        SpecialFiles special(game);
        REQUIRE CHECK(LoadTextureBundle(*this, "textures", "CAB-textures", textures) != nullptr);
        CheckLoaded(manager, "archive:/CAB-textures/CAB-textures", textures);
    }

    TEST_FIXTURE(StreamPathFixture, FromABundleWhoseNodeNameClimbs_AnotherBundlesFilesAreRefused)
    {
        GameFolders game(folder.Path());
        REQUIRE CHECK(LoadTextureBundle(*this, "other", "CAB-other", {}) != nullptr);
        // The archive mounts the name as given; ".." in it leads nowhere.
        const std::vector<Streamed> textures = {
            {2, "another bundle's stream", "archive:/CAB-other/CAB-other.resS", false},
            {3, "in the data folder", "pixels.resS", true},
        };
        REQUIRE CHECK(LoadTextureBundle(*this, "climbing", "CAB-other/x/..", textures) != nullptr);
        CheckLoaded(manager, "archive:/CAB-other/x/../CAB-other/x/..", textures);
    }

    TEST_FIXTURE(StreamPathFixture, FromADataFolderFile_AStreamSwappedForALinkWhileLoading_IsNeverReadOutside)
    {
        GameFolders game(folder.Path());
        const std::string inside = game.data + "/inside.resS";
        const std::string swapped = game.data + "/swapped.resS";
        std::ofstream(inside, std::ios::binary).write(std::string(4096, 'I').data(), 4096);
        std::filesystem::copy_file(inside, swapped);
        const int kTextures = 200;
        const int kFiles = 10;
        std::vector<std::string> names;
        for (int i = 0; i < kTextures; ++i)
            names.push_back("swapped " + std::to_string(i));
        std::vector<Streamed> textures;
        for (int i = 0; i < kTextures; ++i)
            textures.push_back({i + 2, names[size_t(i)].c_str(), "swapped.resS", true});
        SerializedFileBuilder builder;
        AddTextures(builder, textures);
        for (int f = 0; f < kFiles; ++f)
            REQUIRE CHECK(builder.WriteToFile(game.data + "/swapped" + std::to_string(f) + ".assets"));

        // The stream's name alternates between the game's file and a link
        // to one outside, each swap atomic, while the textures load.
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            const std::string regular = game.data + "/regular.tmp", link = game.data + "/link.tmp";
            for (int round = 0; round < 5000000 && !stop; ++round)
            {
                if (::link(inside.c_str(), regular.c_str()) == 0)
                    rename(regular.c_str(), swapped.c_str());
                if (symlink((game.outside + "/secret.bin").c_str(), link.c_str()) == 0)
                    rename(link.c_str(), swapped.c_str());
            }
        });
        int outsideReads = 0, kept = 0, refused = 0, otherLines = 0;
        {
            logtest::LogCapture capture;
            for (int f = 0; f < kFiles; ++f)
            {
                const std::string file = "swapped" + std::to_string(f) + ".assets";
                for (const Streamed& texture : textures)
                {
                    Texture2D* loaded = dynamic_cast<Texture2D*>(
                        InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(file, texture.pathID)));
                    const SharedTextureData* data = loaded != nullptr ? loaded->GetTexData() : nullptr;
                    if (data == nullptr || !data->HasData() || loaded->GetDataWidth() != 4)
                    {
                        ++refused;
                        continue;
                    }
                    ++kept;
                    const std::uint8_t* pixels = data->GetRawData();
                    outsideReads += std::count(pixels, pixels + 64, std::uint8_t('S')) != 0 ? 1 : 0;
                }
            }
            for (const logtest::CapturedLine& line : capture.Lines())
                otherLines += line.text.find("names the resource stream 'swapped.resS'") == std::string::npos ? 1 : 0;
        }
        stop = true;
        swapper.join();
        CHECK_EQUAL(0, outsideReads);
        CHECK_EQUAL(kTextures * kFiles, kept + refused);
        CHECK(kept > 0);
        CHECK_EQUAL(0, otherLines);
    }

    // A readable texture whose stream is there but cannot be read when it
    // loads keeps black pixels, and its line says why: here the process had
    // no descriptor left for the stream (a game of many loaded files under a
    // low limit). Its upload says the same.
    TEST_FIXTURE(StreamPathFixture, AReadableTextureWhoseStreamCannotBeOpened_SaysWhyItsPixelsReadAsBlack)
    {
        GameFolders game(folder.Path());
        std::ofstream(game.data + "/other.resS", std::ios::binary).write(std::string(4096, 'O').data(), 4096);
        const std::vector<Streamed> textures = {{2, "first", "pixels.resS", true}, {3, "starved", "other.resS", true}};
        SerializedFileBuilder builder;
        AddTextures(builder, textures);
        REQUIRE CHECK(builder.WriteToFile(game.data + "/textures.assets"));
        REQUIRE CHECK(InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID("textures.assets", 2)) != nullptr);
        logtest::LogCapture capture;
        Texture2D* starved = nullptr;
        rlim_t limit = 0;
        {
            NoDescriptorLeft none;
            limit = none.Limit();
            starved = dynamic_cast<Texture2D*>(
                InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID("textures.assets", 3)));
        }
        REQUIRE CHECK(starved != nullptr);
        const SharedTextureData* data = starved->GetTexData();
        REQUIRE CHECK(data != nullptr && data->HasData());
        CHECK_EQUAL(0, std::count(data->GetRawData(), data->GetRawData() + 64, std::uint8_t('O')));
        const std::string cause = "(it could not be opened: the process has no file descriptor left (its limit is " +
                                  std::to_string(limit) + ")); its pixels read as black";
        const std::string text = capture.Text();
        const std::string upload = "async texture load: starved: it could not be opened: the process has no file "
                                   "descriptor left";
        // The opener names the file the shortage cost.
        CHECK(capture.Text().find(
                  "The file '" + game.data +
                  "/other.resS' cannot be opened: the process has no file descriptor left (its limit is " +
                  std::to_string(limit) + ")") != std::string::npos);
        if (text.find(
                "Texture2D 'starved' could not read its 64 bytes of pixels at offset 16 of the resource stream") ==
                std::string::npos ||
            text.find(cause) == std::string::npos || text.find(upload) == std::string::npos)
            CHECK_EQUAL(cause + "\n" + upload, text);
    }
}
