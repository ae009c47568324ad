#pragma once
// Test support: a global settings file holding one manager at its slot,
// written by the file builder in either byte order, with or without type
// trees, and read back into a new manager as the loader reads it.
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"

#include <string>
#include <vector>

namespace servicesettingstest
{
    struct SettingsFileFixture : TestFixtureBase
    {
        SettingsFileFixture() : ownsReadManager(GetAsyncReadManager() == nullptr)
        {
            if (ownsReadManager)
                InitializeAsyncReadManager();
        }

        ~SettingsFileFixture() override
        {
            for (SerializedFile* file : files)
                file->Release();
            if (ownsReadManager)
                CleanupAsyncReadManager();
        }

        // Null when the file cannot be written or opened.
        template<class Manager>
        Manager* LoadThroughSettingsFile(Manager& stored, int slot, bool bigEndian, bool typeTrees)
        {
            SerializedFileBuilder builder;
            builder.bigEndian = bigEndian;
            builder.typeTrees = typeTrees;
            builder.AddObject(slot + 1, stored);
            const std::string path = folder / Format("globalgamemanagers%d", int(files.size()));
            if (!builder.WriteToFile(path))
                return nullptr;
            SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
            files.push_back(file);
            ResourceImageGroup noImages;
            if (file->InitializeRead(path, noImages, 4096, 2, kNoTransferInstructionFlags, 0, 0xFFFFFFFFu) != kSerializedFileRead)
                return nullptr;
            Manager* loaded = NewTestObject<Manager>(true);
            file->ReadObject(slot + 1, kObjectCreationMainThread, true, nullptr, nullptr, *loaded);
            return loaded;
        }

        bool ownsReadManager;
        logtest::TemporaryFolder folder;
        std::vector<SerializedFile*> files;
    };

    // "name:type" of each field under the node, blocks with their fields in
    // braces, in transfer order.
    inline std::string FieldsOf(TypeTreeIterator node)
    {
        std::string text;
        for (TypeTreeIterator field = node.Children(); !field.IsNull(); field = field.Next())
        {
            if (!text.empty())
                text += " ";
            text += std::string(field.Name().c_str()) + ":" + field.Type().c_str();
            const std::string type = field.Type().c_str();
            if (type != "string" && !field.Children().IsNull())
                text += "{" + FieldsOf(field) + "}";
        }
        return text;
    }

    inline std::string StoredFieldsOf(Object& object)
    {
        TypeTree tree;
        GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
        return FieldsOf(tree.Root());
    }

    struct FileForm
    {
        bool bigEndian;
        bool typeTrees;
    };

    // Plain streamed, swapped streamed, and read by field names and types.
    inline const FileForm kFileForms[] = {{false, false}, {true, false}, {false, true}, {true, true}};
}
