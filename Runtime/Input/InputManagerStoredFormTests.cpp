#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/FNVHash.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    const std::uint32_t kFlag2048 = 0x800;

    // An axis as a settings file holds it, keys by name; a file of an older
    // editor may lack a key field.
    struct StoredAxis
    {
        static const char* GetTypeString() { return "InputAxis"; }

        NorvoStr m_Name = "Stored";
        NorvoStr descriptiveName, descriptiveNegativeName;
        NorvoStr negativeButton, positiveButton, altNegativeButton, altPositiveButton;
        float gravity = 1, dead = 0.5f, sensitivity = 2;
        bool snap = true, invert = false;
        int type = 0, axis = 3, joyNum = 4;
        bool withAltPositive = true;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Name);
            TRANSFER(descriptiveName);
            TRANSFER(descriptiveNegativeName);
            TRANSFER(negativeButton);
            TRANSFER(positiveButton);
            TRANSFER(altNegativeButton);
            if (withAltPositive)
                TRANSFER(altPositiveButton);
            TRANSFER(gravity);
            TRANSFER(dead);
            TRANSFER(sensitivity);
            TRANSFER(snap);
            TRANSFER(invert);
            transfer.Align();
            TRANSFER(type);
            TRANSFER(axis);
            TRANSFER(joyNum);
        }
    };

    // Reads a stored axis over a live one the way the manager's safe read does.
    void SafeReadAxis(StoredAxis& stored, InputAxis& axis)
    {
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.BeginTransfer("Base", "InputAxis", nullptr, kNoTransferFlags);
        stored.Transfer(proxy);
        proxy.EndTransfer();
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);

        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault);
        cache.InitRead(source, 0, bytes.size());
        if (reader.BeginTransfer("Base", "InputAxis", nullptr, true) > 0)
        {
            axis.Transfer(reader);
            reader.EndTransfer();
        }
        cache.End();
    }

    struct StoredFormFixture : TestFixtureBase
    {
        StoredFormFixture() : ownsReadManager(GetAsyncReadManager() == nullptr)
        {
            if (ownsReadManager)
                InitializeAsyncReadManager();
            stored = NewTestObject<InputManager>(true);
            InputManager::Axes& axes = stored->GetAxes();
            axes.clear();
            axes.push_back(InputAxis(NorvoStr("Steer")));
            axes.back().MakeAnalogKey(StringToKey("right"), StringToKey("left"), 0, StringToKey("joystick 3 button 7"));
            axes.push_back(InputAxis(NorvoStr("Boost")));
            axes.back().MakeButton(StringToKey("left ctrl"), StringToKey("mouse 6"));
            axes.back().SetDescriptiveName(NorvoStr("Go faster"));
        }

        ~StoredFormFixture() override
        {
            for (SerializedFile* file : files)
                file->Release();
            if (ownsReadManager)
                CleanupAsyncReadManager();
        }

        // A global settings file whose input manager (object 2) was written
        // as `version`, read into a new manager.
        InputManager* LoadFromSettingsFile(int version)
        {
            SerializedFileBuilder builder;
            builder.typeTrees = true;
            TypeTree tree;
            GenerateTypeTree(*stored, &tree, kNoTransferInstructionFlags);
            tree.GetNode(0).m_Version = std::uint16_t(version);
            builder.AddType(InputManager::kClassID).tree = tree;
            builder.AddObject(ManagerContext::kInputManager + 1, *stored);

            const std::string path = folder / Format("globalgamemanagers%d", int(files.size()));
            CHECK(builder.WriteToFile(path));
            SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
            files.push_back(file);
            ResourceImageGroup noImages;
            CHECK_EQUAL(kSerializedFileRead,
                        file->InitializeRead(path, noImages, 4096, 2, kNoTransferInstructionFlags, 0, 0xFFFFFFFFu));

            InputManager* loaded = NewTestObject<InputManager>(true);
            file->ReadObject(ManagerContext::kInputManager + 1, kObjectCreationMainThread, true, nullptr, nullptr, *loaded);
            return loaded;
        }

        bool ownsReadManager;
        logtest::TemporaryFolder folder;
        std::vector<SerializedFile*> files;
        InputManager* stored;
    };

    std::vector<std::string> AxisNames(const InputManager& manager)
    {
        std::vector<std::string> names;
        for (const InputAxis& axis : manager.GetAxes())
            names.push_back(axis.GetName().c_str());
        return names;
    }
}

SUITE(InputManagerStoredFormTests)
{
    TEST_FIXTURE(StoredFormFixture, TypeTree_VersionTwoWithTheAxisFieldsInOrder)
    {
        TypeTree tree;
        GenerateTypeTree(*stored, &tree, kNoTransferInstructionFlags);
        CHECK_EQUAL(2, tree.Root()->m_Version);
        TypeTreeIterator axes = FindAttributeInTypeTreeNoArrays(tree.Root(), "m_Axes");
        CHECK(!axes.IsNull());
        if (axes.IsNull())
            return;
        CHECK_EQUAL("vector", std::string(axes.Type().c_str()));
        CHECK((axes->m_MetaFlag & kFlag2048) != 0);
        CHECK(axes.Next().IsNull());
        TypeTreeIterator element = FindAttributeInTypeTreeNoArrays(axes, "Array.data");
        CHECK(!element.IsNull());
        if (element.IsNull())
            return;
        CHECK_EQUAL("InputAxis", std::string(element.Type().c_str()));

        const struct
        {
            const char* name;
            const char* type;
            bool flag2048;
        } kFields[] = {
            {"m_Name", "string", false},          {"descriptiveName", "string", false},
            {"descriptiveNegativeName", "string", false}, {"negativeButton", "string", true},
            {"positiveButton", "string", true},   {"altNegativeButton", "string", true},
            {"altPositiveButton", "string", true}, {"gravity", "float", false},
            {"dead", "float", false},             {"sensitivity", "float", true},
            {"snap", "bool", false},              {"invert", "bool", false},
            {"type", "int", true},                {"axis", "int", false},
            {"joyNum", "int", false},
        };
        TypeTree bare(kMemTempAlloc);
        InputAxis axis;
        ProxyTransfer proxy(bare, kNoTransferInstructionFlags, &axis, int(sizeof(axis)));
        proxy.BeginTransfer("Base", "InputAxis", reinterpret_cast<char*>(&axis), kNoTransferFlags);
        axis.Transfer(proxy);
        proxy.EndTransfer();

        TypeTreeIterator field = element.Children();
        TypeTreeIterator bareField = bare.Root().Children();
        for (const auto& expected : kFields)
        {
            CHECK(!field.IsNull() && !bareField.IsNull());
            if (field.IsNull() || bareField.IsNull())
                return;
            CHECK_EQUAL(expected.name, std::string(field.Name().c_str()));
            CHECK_EQUAL(expected.type, std::string(field.Type().c_str()));
            CHECK_EQUAL(expected.name, std::string(bareField.Name().c_str()));
            // Inside m_Axes every field inherits its flag; alone an axis shows its own.
            CHECK_EQUAL(expected.flag2048, (bareField->m_MetaFlag & kFlag2048) != 0);
            field = field.Next();
            bareField = bareField.Next();
        }
        CHECK(field.IsNull());
        // The alignment point before the integers.
        CHECK((FindAttributeInTypeTreeNoArrays(element, "invert")->m_MetaFlag & kMetaAlignAfter) != 0);
    }

    TEST_FIXTURE(StoredFormFixture, Streamed_KeysAreWrittenAsNamesAndReadBackAsCodes)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*stored, &bytes, kNoTransferInstructionFlags);
        const std::string text(bytes.begin(), bytes.end());
        const char* kNames[] = {"right", "left", "joystick 3 button 7", "left ctrl", "mouse 6"};
        for (const char* name : kNames)
            CHECK(text.find(name) != std::string::npos);

        InputManager* read = NewTestObject<InputManager>(true);
        ReadObjectFromVector(read, bytes, kNoTransferInstructionFlags);
        CHECK(AxisNames(*stored) == AxisNames(*read));
        if (read->GetAxes().size() != 2)
            return;
        const InputAxis& steer = read->GetAxes()[0];
        CHECK_EQUAL(275, steer.GetPositiveButton());
        CHECK_EQUAL(276, steer.GetNegativeButton());
        CHECK_EQUAL(0, steer.GetAltPositiveButton());
        CHECK_EQUAL(JoystickButtonToKey(3, 7), steer.GetAltNegativeButton());
        CHECK_EQUAL(329, read->GetAxes()[1].GetAltPositiveButton());
        CHECK_EQUAL("Go faster", read->GetAxes()[1].GetDescriptiveName());
        // The name hash came back with the name: queries find the axis.
        read->GetAxes()[1].SetValue(0.25f);
        CHECK_EQUAL(0.25f, read->GetAxis("Boost"));
    }

    TEST_FIXTURE(StoredFormFixture, SettingsFile_VersionTwoKeepsItsAxes_VersionOneGainsTheGUIAxes)
    {
        InputManager* current = LoadFromSettingsFile(2);
        CHECK(AxisNames(*current) == (std::vector<std::string>{"Steer", "Boost"}));

        InputManager* old = LoadFromSettingsFile(1);
        CHECK(AxisNames(*old) == (std::vector<std::string>{"Steer", "Boost", "Submit", "Submit", "Cancel"}));
        if (old->GetAxes().size() != 5)
            return;
        CHECK_EQUAL(StringToKey("left ctrl"), old->GetAxes()[1].GetPositiveButton());
        CHECK_EQUAL(StringToKey("space"), old->GetAxes()[3].GetAltPositiveButton());
        CHECK_EQUAL(StringToKey("joystick button 1"), old->GetAxes()[4].GetAltPositiveButton());
    }

    TEST(SafeRead_MissingKeyFieldKeepsTheKey_UnknownOrEmptyNamesReadAsNoKey)
    {
        StoredAxis stored;
        stored.positiveButton = "no such key";
        stored.negativeButton = "";
        stored.altNegativeButton = "page down";
        stored.withAltPositive = false;

        InputAxis axis{NorvoStr("Live")};
        axis.MakeAnalogKey('p', 'n', 'q', 'm');
        SafeReadAxis(stored, axis);
        CHECK_EQUAL("Stored", axis.GetName());
        CHECK_EQUAL(0, axis.GetPositiveButton());
        CHECK_EQUAL(0, axis.GetNegativeButton());
        CHECK_EQUAL(281, axis.GetAltNegativeButton());
        CHECK_EQUAL('q', axis.GetAltPositiveButton());
        CHECK_EQUAL(2.0f, axis.GetSensitivity());
        CHECK_EQUAL(4, axis.GetJoystickNumber());
        const char* kStored = "Stored";
        CHECK(axis.HasName(FNVHash(kStored), kStored, 6));
    }
}
