// The contract of the file-system layer as the player uses it: entries and
// their paths, creation and deletion, locks, reading and writing through
// accessors, copying and moving (also into a second handler), enumeration
// with its skip flags, and handler chains. The suites work below the user
// application data folder.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemEnumerator.h"
#include "Runtime/VirtualFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/LocalFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cfloat>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
    std::string UserAppDataFolder()
    {
        return GetFileSystem().GetUserAppDataFolder();
    }

    // Reads a file back for comparison with expected text. A failed open gives "<unreadable>" and
    // not an empty string, so a check that expects an empty file still fails when the file is
    // missing or cannot be opened.
    std::string ReadWholeFile(const char* path)
    {
        FileSystemEntry entry(path);
        FileAccessor reader;
        if (!reader.Open(entry, kReadPermission))
            return "<unreadable>";
        // The buffer takes its length from the reported size, and the resize below cuts it to the
        // count that Read reports. count starts at zero, so a read that reports nothing gives an
        // empty string and not a run of zero bytes.
        std::string bytes(size_t(reader.Size()), '\0');
        uint64_t count = 0;
        reader.Read(bytes.size(), bytes.data(), &count);
        bytes.resize(size_t(count));
        return bytes;
    }
}

SUITE(VirtualFileSystemBaseTests)
{
    TEST(Constructor_WithStringInput_ReturnsCorrectPath)
    {
        const std::string folder = UserAppDataFolder();
        FileSystemEntry currentFolder(folder.c_str());
        CHECK_EQUAL(folder, currentFolder.Path());
    }

    TEST(CopyConstructor_ReturnsCorrectPath)
    {
        const std::string folder = UserAppDataFolder();
        FileSystemEntry currentFolder(folder.c_str());
        FileSystemEntry copyWithConstructor(currentFolder);
        // Starts out empty so that the line below runs the assignment operator; written as an
        // initialisation it would run the copy constructor a second time.
        FileSystemEntry copyWithEqual;
        copyWithEqual = currentFolder;
        CHECK_EQUAL(folder, currentFolder.Path());
        CHECK_EQUAL(folder, copyWithConstructor.Path());
        CHECK_EQUAL(folder, copyWithEqual.Path());
        CHECK(currentFolder == copyWithConstructor);
        CHECK(currentFolder == copyWithEqual);
        CHECK(copyWithConstructor == copyWithEqual);
    }

    TEST(CreatePath_WithValidName_CreatesFolder)
    {
        FileSystemEntry entry((UserAppDataFolder() + "/CreatePathTestFolder").c_str());
        GetFileSystem().CreatePath(entry.Path());
        // The answer is kept in a variable because the folder is deleted before the check. There
        // is no fixture here, so the test has to remove its folder itself.
        const bool folderExists = entry.Exists();
        entry.Delete(false);
        CHECK(folderExists);
    }

    TEST(Exists_ForUserAppDataFolder_ReturnsTrue)
    {
        FileSystemEntry currentFolder(UserAppDataFolder().c_str());
        CHECK(currentFolder.Exists());
        CHECK(currentFolder.IsDir());
    }

    TEST(Exists_ForNonexistantFolder_ReturnsFalse)
    {
        FileSystemEntry currentFolder((UserAppDataFolder() + "/NoSuchFolder").c_str());
        CHECK(!currentFolder.Exists());
    }

    TEST(Exists_WithFolderWithInvalidName_ReturnsFalse)
    {
        // After the separator the name consists of characters that Windows does not allow in file
        // names. The query has to answer false for them; elsewhere the name is merely one that
        // does not exist.
        FileSystemEntry currentFolder((UserAppDataFolder() + "/:*?\"\\<>|").c_str());
        CHECK(!currentFolder.Exists());
    }

    TEST(Delete_RemovesEmptyFolder)
    {
        FileSystemEntry deleteRecursivelyFolder((UserAppDataFolder() + "/DeleteRecursivelyTestFolder").c_str());
        FileSystemEntry deleteNotRecursivelyFolder((UserAppDataFolder() + "/DeleteNotRecursivelyTestFolder").c_str());
        GetFileSystem().CreatePath(deleteRecursivelyFolder.Path());
        GetFileSystem().CreatePath(deleteNotRecursivelyFolder.Path());
        // An empty folder has to go with either argument: the recursive form must cope with
        // nothing below the folder, and the plain form has nothing to remove first.
        deleteRecursivelyFolder.Delete(true);
        deleteNotRecursivelyFolder.Delete(false);
        CHECK(!deleteRecursivelyFolder.Exists());
        CHECK(!deleteNotRecursivelyFolder.Exists());
    }
}

namespace
{
    // Each test runs in a folder of its own below the user application data
    // folder, removed with everything in it afterwards.
    class VirtualFileSystemFixture
    {
    public:
        // A new GUID names the folder, so a test does not meet entries left by another test or by
        // a run that ended before its destructor. UnitTest++ builds a fixture object for each
        // TEST_FIXTURE, hence one folder per test.
        VirtualFileSystemFixture()
        {
            NorvoGUID guid;
            guid.Init();
            m_TestFolder = UserAppDataFolder() + "/" + GUIDToString(guid).c_str();
            FileSystemEntry folder(m_TestFolder.c_str());
            GetFileSystem().CreatePath(folder.Path());
        }
        ~VirtualFileSystemFixture()
        {
            // The fixture keeps the path and no entry, so the entry is built again here. The
            // delete has to be recursive, since tests leave their files and folders in place and
            // rely on this to remove them.
            FileSystemEntry folder(m_TestFolder.c_str());
            folder.Delete(true);
        }

        // Turns a path relative to the test folder into an entry. This creates nothing on disk:
        // tests call CreateAsFile or CreateAsDir on the result, or use it as a target that does
        // not exist yet.
        FileSystemEntry CreateFileSystemEntry(const char* relativePath)
        {
            return FileSystemEntry((m_TestFolder + "/" + relativePath).c_str());
        }

        // Five floats of four bytes make the 20 bytes that the tests pass to Write and Read. The
        // values include both ends of the float range, a negative number and zero.
        static std::vector<float> GetABunchOfFloatData() { return {-FLT_MAX, -1.0f, 0.0f, 42.0f, FLT_MAX}; }

        // Enumeration callback that adds one to the int behind userData. It does not reset the
        // int, so callers set it to zero first. Returning true lets the enumeration go on to the
        // next entry.
        static bool CountHits(FileEntryInfo&, void* userData)
        {
            ++*static_cast<int*>(userData);
            return true;
        }

        // The flat and the nested tree: three folders, four files. Entries
        // whose last name is in hidden get the hidden flag.
        void CreateFoldersWithFiles(std::initializer_list<const char*> hidden = {})
        {
            CreateTree({"EmptyFolder", "OneFile", "TwoFilesFolder"},
                       {"root.txt", "OneFile/file.txt", "TwoFilesFolder/first.ext", "TwoFilesFolder/second.ext"}, hidden);
        }
        void CreateNestedFoldersWithFiles(std::initializer_list<const char*> hidden = {})
        {
            CreateTree({"EmptyFolder", "OneFile", "OneFile/TwoFilesFolder"},
                       {"root.txt", "OneFile/file.txt", "OneFile/TwoFilesFolder/first.ext", "OneFile/TwoFilesFolder/second.ext"},
                       hidden);
        }

        // Counts what an enumeration below folder reports under the given flags. The mounted
        // folder itself is not among the hits: a folder with ten files is expected to give 10, not
        // 11. Folders further down are entered, so nested entries count as well unless a flag
        // keeps the enumeration out of them.
        int CountEntries(const std::string& folder, FileEnumerationFlag flags)
        {
            FileSystemEnumerator enumerator;
            enumerator.Mount(folder, nullptr);
            int counter = 0;
            enumerator.Enumerate(CountHits, &counter, flags);
            return counter;
        }

        std::string m_TestFolder;

    private:
        static bool IsNamedIn(const std::string& path, std::initializer_list<const char*> names)
        {
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
            // taken: "root.txt" stays as it is, while "OneFile/file.txt" gives "file.txt".
            const std::string last = path.substr(path.rfind('/') + 1);
            for (const char* name : names)
                if (last == name)
                    return true;
            return false;
        }

        void CreateTree(std::initializer_list<const char*> folders, std::initializer_list<const char*> files,
                        std::initializer_list<const char*> hidden)
        {
            // Folders are made before files and in list order, so a parent has to stand before its
            // child in the list, as "OneFile" does before "OneFile/TwoFilesFolder".
            for (const char* folder : folders)
                CreateFileSystemEntry(folder).CreateAsDir();
            for (const char* file : files)
                CreateFileSystemEntry(file).CreateAsFile();
            // Flags are set last, once the whole tree is there, so hiding a folder cannot affect
            // the creation of what goes into it. Both lists are searched, so a name in hidden may
            // mean a folder or a file.
            for (std::initializer_list<const char*> entries : {folders, files})
                for (const char* path : entries)
                    if (IsNamedIn(path, hidden))
                        CreateFileSystemEntry(path).SetFlags(0, 4);
        }
    };

    const int cNbFilesToCreate = 10;

    std::string NumberedFile(int i)
    {
        // The path is relative to the test folder: 3 gives "parentDirectory/sourceDir/file3.ext".
        // Both folders have to be created before the file.
        return "parentDirectory/sourceDir/file" + std::to_string(i) + ".ext";
    }
}

SUITE(VirtualFileSystemTests)
{
    TEST_FIXTURE(VirtualFileSystemFixture, CreateAsFile_WithValidName_CreatesFile)
    {
        FileSystemEntry file = CreateFileSystemEntry("file.ext");
        file.CreateAsFile();
        CHECK(file.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Lock_TheSameFileTwiceWithExclusivePermissions_Fails_Then_Unlock_Succeeds)
    {
        FileSystemEntry file0 = CreateFileSystemEntry("lockfile.ext");
        file0.CreateAsFile();
        CHECK(file0.Exists());
        // A second entry for the same path, so that the refusal below comes from the state of the
        // file and not from the entry that already holds the lock.
        FileSystemEntry file1 = CreateFileSystemEntry("lockfile.ext");
        CHECK(file0.Lock(kExclusive));
        CHECK(!file1.Lock(kExclusive));
        CHECK(file0.Lock(kNoLock));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Lock_ReturnsAndAccessorWhichCanWriteToTheFile_Successfully)
    {
        FileSystemEntry lockFile = CreateFileSystemEntry("otherlockfile.ext");
        lockFile.CreateAsFile();
        CHECK(lockFile.Exists());
        FileAccessor exclusiveAccessor;
        // The lock hands back an accessor that is already open for writing, so no call to Open
        // follows. The accessor is closed first, and the lock is released afterwards through the
        // entry.
        CHECK(lockFile.Lock(kExclusive, &exclusiveAccessor));
        const std::vector<float> data = GetABunchOfFloatData();
        uint64_t written = 0;
        const bool successWrite = exclusiveAccessor.Write(20, data.data(), &written);
        CHECK(successWrite);
        CHECK_EQUAL(20u, written);
        CHECK(exclusiveAccessor.Close());
        CHECK(lockFile.Lock(kNoLock));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Parent_ReturnsAFileSystemEntry_WhichIsValid)
    {
        FileSystemEntry file0 = CreateFileSystemEntry("someFile.ext");
        file0.CreateAsFile();
        CHECK(file0.Exists());
        FileSystemEntry parent;
        file0.Parent(&parent);
        CHECK(parent.IsDir());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, CreateAsFile_WithAcceptablyLongName_CreatesFile)
    {
        FileSystemEntry fileLongName = CreateFileSystemEntry(std::string(128, 'A').c_str());
        fileLongName.CreateAsFile();
        CHECK(fileLongName.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Delete_RemovesEmptyFile)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.ext");
        file.CreateAsFile();
        file.Delete(false);
        CHECK(!file.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Write_ToLocalFile_SizeOnDiskMatch)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.ext");
        file.CreateAsFile();
        const std::vector<float> data = GetABunchOfFloatData();
        FileAccessor writer;
        writer.Open(file, kWritePermission, kNormalBehavior);
        uint64_t written = 0;
        const bool successWrite = writer.Write(20, data.data(), &written);
        // Closed before the size is asked for, so that no written bytes can still be waiting in
        // the accessor when the entry reports the size on disk.
        writer.Close();
        CHECK(successWrite);
        CHECK_EQUAL(20u, file.Size());
        CHECK_EQUAL(20u, written);
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Write_ToLocalFile_ReadValuesMatch)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.ext");
        file.CreateAsFile();
        const std::vector<float> data = GetABunchOfFloatData();
        FileAccessor writer;
        writer.Open(file, kWritePermission, kNormalBehavior);
        uint64_t count = 0;
        const bool successWrite = writer.Write(20, data.data(), &count);
        writer.Close();
        FileAccessor reader;
        reader.Open(file, kReadPermission, kNormalBehavior);
        float buffer[5] = {};
        // count is reused: it held the number of bytes written and now takes the number read, so
        // the check on 20 below is about the read. A short read would also leave zeros in buffer,
        // which was cleared.
        reader.Read(20, buffer, &count);
        reader.Close();
        CHECK(successWrite);
        CHECK_EQUAL(20u, count);
        CHECK_ARRAY_EQUAL(data.data(), buffer, 5);
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Read_SequentialConcurrentReadingFromTheSameFileWithTwoReaders_Successful)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.ext");
        file.CreateAsFile();
        const std::vector<float> data = GetABunchOfFloatData();
        {
            // The writer lives in a block of its own and is closed in it, so it is gone before the
            // two readers open the file.
            FileAccessor writer;
            writer.Open(file, kWritePermission);
            uint64_t written = 0;
            writer.Write(20, data.data(), &written);
            writer.Close();
        }
        FileAccessor first;
        FileAccessor second;
        first.Open(file, kReadPermission);
        second.Open(file, kReadPermission);
        char byte;
        uint64_t actualDataSizeReaderFirstRunOne = 0, actualDataSizeReaderSecondRunOne = 0;
        uint64_t actualDataSizeReaderFirstRunTwo = 0, actualDataSizeReaderSecondRunTwo = 0;
        // The reads alternate between the accessors. With a position shared through the file, the
        // four one-byte reads would take both to 4; separate positions end at 2. The file holds 20
        // bytes, so the reads stay well inside it.
        const bool successReaderFirstRunOne = first.Read(1, &byte, &actualDataSizeReaderFirstRunOne);
        const bool successReaderSecondRunOne = second.Read(1, &byte, &actualDataSizeReaderSecondRunOne);
        const bool successReaderFirstRunTwo = first.Read(1, &byte, &actualDataSizeReaderFirstRunTwo);
        const bool successReaderSecondRunTwo = second.Read(1, &byte, &actualDataSizeReaderSecondRunTwo);
        // Each reader has its own position: both have read two bytes.
        const uint64_t firstPosition = first.Position();
        const uint64_t secondPosition = second.Position();
        first.Close();
        second.Close();
        CHECK(successReaderFirstRunOne && actualDataSizeReaderFirstRunOne == 1);
        CHECK(successReaderSecondRunOne && actualDataSizeReaderSecondRunOne == 1);
        CHECK(successReaderFirstRunTwo && actualDataSizeReaderFirstRunTwo == 1);
        CHECK(successReaderSecondRunTwo && actualDataSizeReaderSecondRunTwo == 1);
        CHECK_EQUAL(2u, firstPosition);
        CHECK_EQUAL(2u, secondPosition);
    }

    TEST_FIXTURE(VirtualFileSystemFixture, CopyTo_ForExistingFile_CreatesCopy)
    {
        FileSystemEntry source = CreateFileSystemEntry("testFile.ext");
        source.CreateAsFile();
        FileSystemEntry destination = CreateFileSystemEntry("testFileCopy.ext");
        const bool exists = destination.Exists();
        source.CopyTo(destination, kReplaceExisting);
        CHECK(!exists);
        CHECK(destination.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, CopyTo_CopiesFullNestedDirectoryAndFileHierarchy)
    {
        FileSystemEntry source = CreateFileSystemEntry("TestFolder");
        source.CreateAsDir();
        CreateFileSystemEntry("TestFolder/testFile.ext").CreateAsFile();
        CreateFileSystemEntry("TestFolder/Nested").CreateAsDir();
        CreateFileSystemEntry("TestFolder/Nested/nestedFile.ext").CreateAsFile();
        // The four destination entries are paths and nothing more at this point. No folder is
        // created for them, so CopyTo has to make TestFolderCopy and Nested itself.
        FileSystemEntry destination = CreateFileSystemEntry("TestFolderCopy");
        FileSystemEntry destinationFile = CreateFileSystemEntry("TestFolderCopy/testFile.ext");
        FileSystemEntry destinationNestedFolder = CreateFileSystemEntry("TestFolderCopy/Nested");
        FileSystemEntry destinationFileInNestedFolder = CreateFileSystemEntry("TestFolderCopy/Nested/nestedFile.ext");

        source.CopyTo(destination, kReplaceExisting);

        CHECK(destination.Exists());
        CHECK(destination.IsDir());
        CHECK(destinationFile.Exists());
        CHECK(!destinationFile.IsDir());
        CHECK(destinationNestedFolder.Exists());
        CHECK(destinationNestedFolder.IsDir());
        CHECK(destinationFileInNestedFolder.Exists());
        CHECK(!destinationFileInNestedFolder.IsDir());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Move_AFile_Successfully)
    {
        FileSystemEntry sourceFile = CreateFileSystemEntry("sourceFile.ext");
        FileSystemEntry destinationFile = CreateFileSystemEntry("destinationFile.ext");
        sourceFile.CreateAsFile();
        CHECK(sourceFile.Exists());
        CHECK(!destinationFile.Exists());
        sourceFile.Move(destinationFile, kBackupDestination);
        CHECK(!sourceFile.Exists());
        CHECK(destinationFile.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Move_ADirectoryContainingFiles_Successfully)
    {
        FileSystemEntry parentDir = CreateFileSystemEntry("parentDirectory");
        FileSystemEntry sourceDirectory = CreateFileSystemEntry("parentDirectory/sourceDir");
        FileSystemEntry targetDirectory = CreateFileSystemEntry("parentDirectory/targetDir");
        parentDir.CreateAsDir();
        sourceDirectory.CreateAsDir();
        for (int i = 0; i < cNbFilesToCreate; ++i)
            CreateFileSystemEntry(NumberedFile(i).c_str()).CreateAsFile();
        CHECK(parentDir.Exists() && parentDir.IsDir());
        CHECK(sourceDirectory.Exists() && sourceDirectory.IsDir());

        FileSystemEnumerator enumerator;
        enumerator.Mount(sourceDirectory.Path(), nullptr);
        int nbFilesFound = 0;
        enumerator.Enumerate(CountHits, &nbFilesFound, kEnumerateAll);
        CHECK(nbFilesFound == cNbFilesToCreate);

        sourceDirectory.Move(targetDirectory, kBackupDestination);
        CHECK(!sourceDirectory.Exists());
        CHECK(targetDirectory.Exists());

        // The enumerator is used again, so the old mount is cleared before the target is mounted.
        // The counter goes back to zero because CountHits adds to it: without that, a complete
        // move would show 20 and not 10.
        enumerator.Clear();
        enumerator.Mount(targetDirectory.Path(), nullptr);
        nbFilesFound = 0;
        enumerator.Enumerate(CountHits, &nbFilesFound, kEnumerateAll);
        CHECK(nbFilesFound == cNbFilesToCreate);

        parentDir.Delete(true);
        CHECK(!parentDir.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Move_AFileToAnotherCase_Successfully)
    {
        FileSystemEntry source = CreateFileSystemEntry("sourceFile.ext");
        source.CreateAsFile();
        // On a file system that ignores case this path already names the source file, and Move
        // must not take it for a different, existing one. The old spelling is not checked
        // afterwards, since on such a system it would still be found.
        FileSystemEntry destinationFile = CreateFileSystemEntry("SourceFile.ext");
        const bool fileMoved = source.Move(destinationFile, kBackupDestination);
        CHECK(fileMoved);
        CHECK(destinationFile.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Move_ADirectoryToAnotherCase_Successfully)
    {
        FileSystemEntry source = CreateFileSystemEntry("directory");
        source.CreateAsDir();
        FileSystemEntry destinationDir = CreateFileSystemEntry("Directory");
        const bool success = source.Move(destinationDir, kBackupDestination);
        CHECK(success);
        CHECK(destinationDir.Exists());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Move_FilesAndDirectoriesBetween2IncompatibleFileSystems_Successfully)
    {
        GetFileSystem().MountMemoryFileSystem();

        FileSystemEntry targetParentDirectory("mem://parentDirectory");
        targetParentDirectory.CreateAsDir();
        // This directory is not created here. Its parent exists, and Move has to make the
        // directory itself.
        FileSystemEntry targetMemoryDirectory("mem://parentDirectory/target");
        CHECK(targetParentDirectory.Exists());
        CHECK(targetParentDirectory.IsDir());

        FileSystemEntry parentDir = CreateFileSystemEntry("parentDirectory");
        FileSystemEntry sourceDirectory = CreateFileSystemEntry("parentDirectory/sourceDir");
        parentDir.CreateAsDir();
        sourceDirectory.CreateAsDir();
        const std::string buffer(1024, 'x');
        for (int i = 0; i < cNbFilesToCreate; ++i)
        {
            FileSystemEntry file = CreateFileSystemEntry(NumberedFile(i).c_str());
            file.CreateAsFile();
            FileAccessor writer;
            CHECK(writer.Open(file, kWritePermission));
            // Odd files get 1024 bytes and even ones stay empty, so file1.ext and file2.ext stand
            // for the two cases checked below. The writer goes out of scope at the end of each
            // pass, so it is gone before the folder moves.
            if (i % 2 == 1)
            {
                uint64_t bytesWritten = 0;
                writer.Write(1024, buffer.data(), &bytesWritten);
                CHECK(bytesWritten == buffer.size());
            }
        }
        CHECK(parentDir.Exists() && parentDir.IsDir());
        CHECK(sourceDirectory.Exists() && sourceDirectory.IsDir());

        // A rename cannot take files from disk into memory, so this move has to carry the bytes
        // over and remove the source folder.
        sourceDirectory.Move(targetMemoryDirectory, kBackupDestination);

        CHECK(!sourceDirectory.Exists());
        CHECK(targetMemoryDirectory.Exists());
        FileSystemEnumerator enumerator;
        enumerator.Mount(targetMemoryDirectory.Path(), nullptr);
        int nbFilesFound = 0;
        enumerator.Enumerate(CountHits, &nbFilesFound, kEnumerateAll);
        CHECK(nbFilesFound == cNbFilesToCreate);
        // Empty and full files alike arrive whole.
        CHECK_EQUAL(buffer, ReadWholeFile("mem://parentDirectory/target/file1.ext"));
        // Here the "<unreadable>" answer matters: it keeps a missing file from passing as an empty
        // one.
        CHECK_EQUAL("", ReadWholeFile("mem://parentDirectory/target/file2.ext"));

        // Deleting the last of it takes the memory file system out again.
        CHECK(targetParentDirectory.Delete(true));
        // A fresh lookup of the root path must no longer lead to the handler that served the
        // deleted directory. The two results are compared and not used further.
        CHECK(GetFileSystem().GetHandlerForPath("mem:/") != targetParentDirectory.Handler());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, CreateAsFile_DefaultFlags_IsNotHidden)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.ext");
        file.CreateAsFile();
        CHECK(!file.isHidden());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, SetFlags_Hidden_FileIsHidden)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.ext");
        file.CreateAsFile();
        // These are the arguments that CreateTree uses, so the enumeration tests with hidden
        // entries rest on this check.
        file.SetFlags(0, 4);
        CHECK(file.isHidden());
    }

    TEST_FIXTURE(VirtualFileSystemFixture, FileSystemEnumeratorEnumerate_EmptyFolders_CountsThem)
    {
        for (const char* name : {"First", "Second", "Third"})
            CreateFileSystemEntry(name).CreateAsDir();
        CHECK_EQUAL(CountEntries(m_TestFolder, kEnumerateAll), 3);
    }

    TEST_FIXTURE(VirtualFileSystemFixture, FileSystemEnumeratorEnumerate_WithSkipFilesFlagFoldersWithFiles_CountsFolders)
    {
        CreateFoldersWithFiles();
        CHECK_EQUAL(3, CountEntries(m_TestFolder, kSkipFiles | kSkipHiddenFiles));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, FileSystemEnumeratorEnumerate_EmptyNestedFolders_CountsThem)
    {
        // Second/Third comes after Second, since its parent has to exist. A count of 3 shows that
        // the enumeration goes into folders.
        for (const char* name : {"First", "Second", "Second/Third"})
            CreateFileSystemEntry(name).CreateAsDir();
        CHECK_EQUAL(3, CountEntries(m_TestFolder, kEnumerateAll));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, FileSystemEnumeratorEnumerate_WithSkipFilesFlagNestedFoldersWithFiles_CountsFolders)
    {
        CreateNestedFoldersWithFiles();
        // Skipping files does not keep the enumeration out of folders: TwoFilesFolder is found
        // inside OneFile.
        CHECK_EQUAL(3, CountEntries(m_TestFolder, kSkipFiles | kSkipHiddenFiles));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, FileSystemEnumeratorEnumerate_WithSkipDirectoriesFlagFoldersWithFiles_CountsFiles)
    {
        CreateFoldersWithFiles();
        // Just root.txt is left. A skipped folder is not entered either, so the three files inside
        // folders are not reached.
        CHECK_EQUAL(1, CountEntries(m_TestFolder, kSkipDirectories | kSkipHiddenDirectories));
    }

    TEST_FIXTURE(VirtualFileSystemFixture,
                 FileSystemEnumeratorEnumerate_WithSkipDirectoriesNestedFoldersWithFiles_CountsFilesInRootFolder)
    {
        CreateNestedFoldersWithFiles();
        CHECK_EQUAL(1, CountEntries(m_TestFolder, kSkipDirectories | kSkipHiddenDirectories));
    }

    TEST_FIXTURE(VirtualFileSystemFixture,
                 FileSystemEnumeratorEnumerate_WithSkipHiddenDirectoriesFlagFoldersWithFiles_DoesntCountHiddenFolders)
    {
        CreateFoldersWithFiles({"OneFile"});
        // Seven entries less the hidden OneFile and its file.txt. The file has no hidden flag of
        // its own; it drops out because its folder is not entered.
        CHECK_EQUAL(5, CountEntries(m_TestFolder, kSkipHiddenDirectories));
    }

    TEST_FIXTURE(VirtualFileSystemFixture,
                 FileSystemEnumeratorEnumerate_WithSkipHiddenDirectoriesNestedFoldersWithFiles_DoesntCountHiddenFolders)
    {
        CreateNestedFoldersWithFiles({"OneFile"});
        // EmptyFolder and root.txt remain. OneFile takes TwoFilesFolder and three files with it.
        CHECK_EQUAL(2, CountEntries(m_TestFolder, kSkipHiddenDirectories));
    }

    TEST_FIXTURE(VirtualFileSystemFixture,
                 FileSystemEnumeratorEnumerate_WithSkipHiddenFilesFlagFoldersWithFiles_DoesntCountHiddenFiles)
    {
        CreateFoldersWithFiles({"root.txt", "file.txt", "first.ext"});
        // The three folders and second.ext remain. Hidden files are left out one by one, so this
        // number does not depend on how the folders are nested.
        CHECK_EQUAL(4, CountEntries(m_TestFolder, kSkipHiddenFiles));
    }

    TEST_FIXTURE(VirtualFileSystemFixture,
                 FileSystemEnumeratorEnumerate_WithSkipHiddenFilesNestedFoldersWithFiles_DoesntCountHiddenFiles)
    {
        CreateNestedFoldersWithFiles({"root.txt", "file.txt", "first.ext"});
        CHECK_EQUAL(4, CountEntries(m_TestFolder, kSkipHiddenFiles));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, FileSystemEnumeratorEnumerate_WithSkipBlacklist_SkipsEntriesWithNamesFromBlackList)
    {
        for (const char* file : {"afile.txt", "__blah.txt", ".ds_store", ".hiddenFile.txt"})
            CreateFileSystemEntry(file).CreateAsFile();
        for (const char* folder : {".cvs", ".svn", ".git", ".hg"})
            CreateFileSystemEntry(folder).CreateAsDir();
        // Eight entries go in, four files and four folders, and two are to come out, so six of the
        // names have to match the blacklist. The folders are empty, so their contents play no part
        // in the count.
        CHECK_EQUAL(2, CountEntries(m_TestFolder, kSkipBlacklisted));
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Enumerate_ForFolderWithFiles_FindsAllFiles)
    {
        FileSystemEntry folder = CreateFileSystemEntry("TestFolder");
        folder.CreateAsDir();
        bool fileExists = true;
        for (int i = 0; i < 10; ++i)
        {
            FileSystemEntry file = CreateFileSystemEntry(("TestFolder/testFile" + std::to_string(i) + ".file").c_str());
            file.CreateAsFile();
            fileExists = fileExists && file.Exists();
        }
        const int counter = CountEntries(folder.Path(), kEnumerateAll);
        CHECK(fileExists);
        CHECK_EQUAL(10, counter);
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Write_SequentialWritingToFileWithOneWriter)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.data");
        const std::vector<float> data = GetABunchOfFloatData();
        FileAccessor writer;
        // There is no CreateAsFile here: opening for writing has to create the file. The second
        // write goes on where the first stopped, so the size comes to 20 + 20 = 40.
        writer.Open(file, kWritePermission, kNormalBehavior);
        uint64_t written1 = 0, written2 = 0;
        const bool successRunOne = writer.Write(20, data.data(), &written1);
        const bool successRunTwo = writer.Write(20, data.data(), &written2);
        const bool successClose = writer.Close();
        CHECK(successRunOne);
        CHECK_EQUAL(20u, written1);
        CHECK(successRunTwo);
        CHECK_EQUAL(20u, written2);
        CHECK_EQUAL(40u, file.Size());
        CHECK(successClose);
    }

    TEST_FIXTURE(VirtualFileSystemFixture, Read_SequentialReadingFromFileWithOneReader)
    {
        FileSystemEntry file = CreateFileSystemEntry("testFile.data");
        const std::vector<float> data = GetABunchOfFloatData();
        {
            FileAccessor writer;
            writer.Open(file, kWritePermission);
            uint64_t written = 0;
            writer.Write(20, data.data(), &written);
            writer.Write(20, data.data(), &written);
            writer.Close();
        }
        FileAccessor reader;
        reader.Open(file, kReadPermission);
        float buffer1[5] = {}, buffer2[5] = {}, buffer3[5] = {};
        uint64_t count1 = 0, count2 = 0, count3 = 0;
        const bool successRunOne = reader.Read(20, buffer1, &count1);
        const bool successRunTwo = reader.Read(20, buffer2, &count2);
        // The file holds 40 bytes, so two reads of 20 use it up and the third starts at the end.
        // Reading there has to report failure, not success with a count of zero.
        const bool successRunThree = reader.Read(20, buffer3, &count3);
        reader.Close();
        CHECK_ARRAY_EQUAL(data.data(), buffer1, 5);
        CHECK_EQUAL(20u, count1);
        CHECK_EQUAL(20u, count2);
        CHECK_ARRAY_EQUAL(data.data(), buffer2, 5);
        CHECK(successRunOne);
        CHECK(successRunTwo);
        CHECK(!successRunThree);
    }

    // Runs without the fixture, so both files are deleted at the end, through the chain. One file
    // is made in memory and the other on disk, which shows whether the chain finds the right
    // handler for a path.
    TEST(HandlerChainWorks)
    {
        const std::string localPath = UserAppDataFolder() + "/someFile.dat";
        FileSystemHandler* local = GetFileSystem().LocalFileSystem();
        FileSystemEntry file(localPath.c_str());
        file.CreateAsFile();
        CHECK(file.Exists());

        // Declared before the entries and the chain that use it, so it is destroyed after them. It
        // is handed to them directly and is not mounted in the global file system.
        MemoryFileSystem memory("memory:");
        FileSystemEntry memfile("/bacon.dat", memory);
        memfile.CreateAsFile();
        CHECK(memfile.Exists());

        HandlerChain chain;
        chain.First(&memory).Then(local);
        FileSystemEntry checkMemory("/bacon.dat", chain);
        // The local file was not created in the memory file system, which comes first in the
        // chain, so finding it shows that the chain goes on to the next handler.
        FileSystemEntry checkLocal(localPath.c_str(), chain);
        CHECK(checkMemory.Exists());
        CHECK(checkLocal.Exists());
        // The deletes go through the chain as well and have to reach the handler that holds the
        // file: memory for the first, local for the second.
        checkMemory.Delete(false);
        checkLocal.Delete(false);
        CHECK(!checkMemory.Exists());
        CHECK(!checkLocal.Exists());
    }
}
