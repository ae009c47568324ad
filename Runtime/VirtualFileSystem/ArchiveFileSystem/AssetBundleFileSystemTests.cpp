// The "archive:/" handler: when it is mounted in the global file system,
// which handler an entry under its root ends up with (bundle archives,
// redirect targets, the disk), and redirect chains that loop.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <string>

namespace
{
    // A handler of its own, taken out of the global file system afterwards.
    struct BundleFileSystemFixture
    {
        BundleFileSystemFixture() : bundles(kAssetBundleArchiveRoot), files("")
        {
            TestArchive::Builder builder;
            builder.AddFile("a/b", TestArchive::Bytes{'a', 'b'});
            archive = builder.BuildCurrent();
            files.CreateFileFromData("bundle", archive.data(), archive.size(), false);
        }
        ~BundleFileSystemFixture()
        {
            GetFileSystem().UnmountHandler(&bundles);
            for (ArchiveStorageReader* reader : readers)
                reader->Release();
        }

        ArchiveStorageReader* Bundle(const char* prefix)
        {
            ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            CHECK_EQUAL(0, int(reader->Initialize(FileSystemEntry("bundle", files))));
            reader->SetMountPrefix(prefix);
            readers.push_back(reader);
            return reader;
        }

        bool ServesRoot() { return GetFileSystem().GetHandlerForPath("archive:/x") == &bundles; }

        AssetBundleFileSystem bundles;
        MemoryFileSystem files;
        TestArchive::Bytes archive;
        std::vector<ArchiveStorageReader*> readers;
    };
}

SUITE(AssetBundleFileSystemTests)
{
    TEST_FIXTURE(BundleFileSystemFixture, MountsWithItsFirstArchive_AndLeavesWithItsLast)
    {
        CHECK_EQUAL("ArchiveRedirect", bundles.Name());
        CHECK(!ServesRoot());
        ArchiveStorageReader* first = Bundle("one/");
        ArchiveStorageReader* second = Bundle("two/");
        CHECK(bundles.AddArchive(first));
        CHECK(ServesRoot());
        ArchiveFileSystem* inner = bundles.GetArchiveFileSystem();
        CHECK_EQUAL("Archive", inner->Name());
        CHECK(bundles.AddArchive(second));

        FileSystemEntry entry("archive:/two/a/b");
        CHECK(entry.Handler() == inner);
        CHECK(entry.Exists());

        bundles.RemoveArchive(first);
        CHECK(ServesRoot());
        bundles.RemoveArchive(second);
        CHECK(!ServesRoot());
        CHECK(bundles.AddArchive(first));
        CHECK(ServesRoot());
        CHECK(bundles.GetArchiveFileSystem() == inner);
        bundles.RemoveArchive(first);
        CHECK(!ServesRoot());
        // An archive that cannot be mounted leaves nothing mounted.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to open archive file");
        CHECK(!bundles.AddArchive("mem:/no such bundle"));
        CHECK(!ServesRoot());
    }

    TEST_FIXTURE(BundleFileSystemFixture, WithoutRedirectOrArchive_EntriesGoToTheDisk)
    {
        bundles.MountToGlobalFileSystem();
        CHECK(ServesRoot());
        FileSystemEntry entry("archive:/x/y");
        CHECK(entry.Handler() == GetFileSystem().LocalFileSystem());
        // No archive file system to ask yet: the handler stays.
        bundles.AddPath("a", "b");
        bundles.RemovePath("a");
        CHECK(ServesRoot());
    }

    TEST_FIXTURE(BundleFileSystemFixture, Redirects_ShareOneKeyPerPath_AndCarryTheTargetPath)
    {
        GetFileSystem().MountMemoryFileSystem();
        FileSystemEntry target("mem:/redirected.bin");
        CHECK(target.CreateAsFile());
        bundles.AddPath("archive:///a/b", "mem:/redirected.bin");
        const char* paths[] = {"archive:/a/b", "archive:///a/b", "a/b"};
        for (const char* path : paths)
        {
            CHECK_EQUAL("a/b", bundles.GetRelativeFileSystemPath(path));
            FileEntryData entry;
            CopyPathIntoEntryBuffer(entry.path, path);
            bundles.InitializeFileEntry(entry);
            CHECK_EQUAL("mem:/redirected.bin", std::string(entry.path));
            CHECK(entry.handler == GetFileSystem().MountMemoryFileSystem());
        }
        bundles.RemovePath("a/b");
        FileSystemEntry afterwards("archive:/a/b");
        CHECK_EQUAL("archive:/a/b", std::string(afterwards.Path()));
        CHECK(target.Delete(false));
    }

    TEST_FIXTURE(BundleFileSystemFixture, RedirectsThatLoopBackUnderTheRoot_LeaveTheEntryUnbound)
    {
        CHECK(bundles.AddArchive(Bundle("")));
        // x -> y -> a/b reaches the bundle's node; p -> q -> p loops.
        bundles.AddPath("x", "archive:/y");
        bundles.AddPath("y", "archive:/a/b");
        bundles.AddPath("p", "archive:/q");
        bundles.AddPath("q", "archive://p");

        FileSystemEntry chained("archive:/x");
        CHECK(chained.Handler() == bundles.GetArchiveFileSystem());
        FileAccessor file;
        CHECK(file.Open(chained, kReadPermission));
        CHECK_EQUAL(2u, file.Size());
        CHECK(file.Close());

        FileSystemEntry looping("archive:/p");
        CHECK(looping.Handler() == nullptr);
        CHECK(!looping.Exists());
        FileAccessor none;
        CHECK(!none.Open(looping, kReadPermission));

        bundles.RemovePath("x");
        bundles.RemovePath("y");
        bundles.RemovePath("p");
        bundles.RemovePath("q");
        bundles.RemoveArchive(readers[0]);
        CHECK(!ServesRoot());
    }
}
