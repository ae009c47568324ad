#pragma once
// Test support: a file holding one object in a stored form of the test's own,
// with that form's tree as the file's type, read back by the loader's own
// read. Answers whether the loader fell back to reading by field names, as it
// does whenever the file's tree differs from the player's own.
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdint>
#include <string>

template<class Stored>
bool ReadFromStoredTreeFile(Stored& stored, const char* typeName, int classID, Object& target)
{
    const bool ownsReadManager = GetAsyncReadManager() == nullptr;
    if (ownsReadManager)
        InitializeAsyncReadManager();
    bool didSafeRead = true;
    {
        SerializedFileBuilder builder;
        builder.typeTrees = true;
        TypeTree tree(kMemTempAlloc);
        BuildStoredFormTree(stored, typeName, tree);
        builder.AddType(classID).tree = tree;
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(stored);
        builder.AddObject(1, static_cast<std::int16_t>(classID), bytes.data(), bytes.size());
        logtest::TemporaryFolder folder;
        const std::string path = folder / "stored-tree.assets";
        const bool written = builder.WriteToFile(path);
        CHECK(written);
        SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
        ResourceImageGroup noImages;
        if (written)
        {
            const int status = file->InitializeRead(path, noImages, 7168, 2, kNoTransferInstructionFlags);
            CHECK_EQUAL(int(kSerializedFileRead), status);
            if (status == kSerializedFileRead)
                file->ReadObject(1, kObjectCreationMainThread, true, nullptr, &didSafeRead, target);
        }
        file->Release();
    }
    if (ownsReadManager)
        CleanupAsyncReadManager();
    return didSafeRead;
}
