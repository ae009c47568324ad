/*
 * Exercises opening and reading serialized files from bytes that SerializedFileBuilder composes. A
 * test configures a builder, the fixture writes the built bytes to a numbered file in a temporary
 * folder and opens it through SerializedFile::InitializeRead, and the test compares tables,
 * look-ups, messages and read objects with what went in. SampleAsset supplies an object of known
 * layout; its two static members are shared between tests, so a test that uses them sets them
 * first or puts them back. An expected error is registered before the call that logs it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/TypeTreeQueries.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/Word.h"
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
    // A small asset whose layout a test can change and whose type-tree
    // generations are counted.
    class SampleAsset : public EditorExtension
    {
        // 313 is the class ID by which tests find this asset's type entry and stored tree, so it
        // has to agree with the literals given to FindType, to GetTypes().at and in the lists of
        // expected classes.
        DECLARE_OBJECT_CLASS(SampleAsset, EditorExtension, 313)
        DECLARE_OBJECT_SERIALIZE()
    public:
        SampleAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

        // Gives m_Extra 99, which is neither its initial 0 nor the 5 a test puts there. A field
        // missing from the stored data thus shows whether Reset ran. m_Text is left alone.
        void Reset() override
        {
            m_Value = 0;
            m_Extra = 99;
        }

        std::int32_t m_Value = 0;
        NorvoStr m_Text;
        std::int32_t m_Extra = 0;

        // Raised by the ProxyTransfer form of Transfer. Trees made for a builder count as well, so
        // a test sets this to zero right before the reads it measures.
        static int s_TreeGenerations;
        // Looked up on each transfer, so a change takes effect at once for streaming and for tree
        // generation. Left set, it would change the layout for the tests that run afterwards.
        static bool s_WithExtraField;
    };

    int SampleAsset::s_TreeGenerations = 0;
    bool SampleAsset::s_WithExtraField = false;

    // Only while it is alive: the class's layout gains m_Extra.
    struct ExtraFieldScope
    {
        // Setting in the constructor and clearing in the destructor restores the old layout even
        // when a test is left early. Scopes do not nest: the end of an inner one also switches the
        // field off for the outer one.
        ExtraFieldScope() { SampleAsset::s_WithExtraField = true; }
        ~ExtraFieldScope() { SampleAsset::s_WithExtraField = false; }
    };

    // Contents for objects whose table entries matter but which are not deserialized. Some tests
    // store only the first one or two of the six bytes.
    const std::uint8_t kRawBytes[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    const ClassIDType kMonoBehaviour = 114;
    const int kBlockSize = 7168;

    // Writes the most significant byte first whatever the machine's order, because header words
    // are big-endian even when the metadata is not: 0x12345678 at offset 8 becomes 12 34 56 78 in
    // bytes 8 to 11. The four bytes must already exist; nothing is appended.
    void PutBigEndianWord(dynamic_array<std::uint8_t>& bytes, size_t at, std::uint32_t value)
    {
        bytes[at] = std::uint8_t(value >> 24);
        bytes[at + 1] = std::uint8_t(value >> 16);
        bytes[at + 2] = std::uint8_t(value >> 8);
        bytes[at + 3] = std::uint8_t(value);
    }

    std::string CaseName(int version, bool bigEndian, bool trees)
    {
        return Format("format %d, %s, %s", version, bigEndian ? "big-endian" : "little-endian", trees ? "trees" : "no trees");
    }

    // Keeps each file a test opens in one list until tear-down, so a test may hold on to trees,
    // externals and other references into a file without managing its lifetime.
    struct SerializedFileFixture : TestFixtureBase
    {
        // Records whether a read manager was absent before creating one. The destructor relies on
        // this to take down only a manager made here, so one set up by the surrounding program
        // survives the test.
        SerializedFileFixture() : ownsReadManager(GetAsyncReadManager() == nullptr)
        {
            if (ownsReadManager)
                InitializeAsyncReadManager();
        }

        // Files are released first, while the read manager they were opened under still exists.
        // The folder member is destroyed after this body has run, when the fixture has given up
        // its files. Each Release drops one reference, the one the file was created with.
        ~SerializedFileFixture() override
        {
            for (SerializedFile* file : files)
                file->Release();
            if (ownsReadManager)
                CleanupAsyncReadManager();
        }

        // The name uses the number of files listed so far: file0.assets for the first,
        // file1.assets for the next. Open extends the list only after writing, and the engine
        // version test predicts paths by the same count, so these places have to change together.
        // An empty array gives an empty file, which the damage tests use.
        std::string WriteBytes(const dynamic_array<std::uint8_t>& bytes)
        {
            const std::string path = folder / Format("file%d.assets", int(files.size()));
            std::FILE* out = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            return path;
        }

        // The file stays open until tear-down.
        SerializedFile* Open(const dynamic_array<std::uint8_t>& bytes, int& result,
                             TransferInstructionFlags flags = kNoTransferInstructionFlags, std::uint32_t readOffset = 0,
                             std::uint32_t readEndOffset = 0xFFFFFFFFu)
        {
            lastPath = WriteBytes(bytes);
            SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
            // Listed before InitializeRead runs, so a file that fails to open is released too and
            // the next one gets a new number.
            files.push_back(file);
            ResourceImageGroup noImages;
            result = file->InitializeRead(lastPath, noImages, kBlockSize, 2, flags, readOffset, readEndOffset);
            return file;
        }

        // For tests in which opening is mere preparation. CHECK_EQUAL records a failure and
        // carries on, so the file is returned whether or not it could be read.
        SerializedFile* OpenOrFail(const SerializedFileBuilder& builder, TransferInstructionFlags flags = kNoTransferInstructionFlags)
        {
            int result = 0;
            SerializedFile* file = Open(builder.Build(), result, flags);
            CHECK_EQUAL(kSerializedFileRead, result);
            return file;
        }

        // For tests that need nothing but the outcome. The file still joins the list and stays
        // there until tear-down.
        int OpenResult(const SerializedFileBuilder& builder, TransferInstructionFlags flags = kNoTransferInstructionFlags)
        {
            int result = 0;
            Open(builder.Build(), result, flags);
            return result;
        }

        SampleAsset* NewSample(std::int32_t value, const char* text)
        {
            SampleAsset* sample = NewTestObject<SampleAsset>(true);
            sample->m_Value = value;
            sample->m_Text = text;
            return sample;
        }

        // Describes the layout in force at the moment of the call, so the result depends on
        // s_WithExtraField. The sample's values do not matter, only its fields.
        TypeTree SampleTree()
        {
            TypeTree tree;
            GenerateTypeTree(*NewSample(0, ""), &tree, kNoTransferInstructionFlags);
            return tree;
        }

        logtest::TemporaryFolder folder;
        bool ownsReadManager;
        std::vector<SerializedFile*> files;
        std::string lastPath;
    };

    // The stored form of an old behaviour: a fixed-size owner link, the
    // enabled byte (aligned), the script reference and a name.
    TypeTree LegacyBehaviourTree(bool variableFieldBeforeScript)
    {
        TypeTree tree;
        tree.AssignNameString(tree.Root(), "Base");
        tree.AssignTypeString(tree.Root(), "MonoBehaviour");
        // Appends one direct child of the root. A size of -1 marks variable length. Offsets follow
        // from the order of the calls: the owner link fills bytes 0 to 7, the enabled byte is 8,
        // and the alignment after it moves the next field to 12, where LegacyBehaviourBytes puts
        // the script reference.
        auto add = [&tree](const char* name, const char* type, int byteSize, std::uint32_t metaFlags) {
            const size_t position = tree.AddChild(0);
            const TypeTreeIterator node(&tree, position);
            tree.AssignNameString(node, name);
            tree.AssignTypeString(node, type);
            tree.GetNode(position).m_ByteSize = byteSize;
            tree.GetNode(position).m_MetaFlag = metaFlags;
        };
        add("m_GameObject", "PPtr<GameObject>", 8, kNoTransferFlags);
        add("m_Enabled", "UInt8", 1, kMetaAlignAfter);
        // A name in front of the reference has no fixed size, so the reference's offset can no
        // longer be added up from the tree. One of the failing cases depends on this.
        if (variableFieldBeforeScript)
            add("m_Name", "string", -1, kNoTransferFlags);
        add("m_Script", "PPtr<MonoScript>", 8, kNoTransferFlags);
        if (!variableFieldBeforeScript)
            add("m_Name", "string", -1, kNoTransferFlags);
        return tree;
    }

    // Owner link, enabled byte and padding, then the script reference.
    dynamic_array<std::uint8_t> LegacyBehaviourBytes(std::int32_t fileIndex, std::int32_t localID, bool bigEndian)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        // Bytes 0 to 7 are an empty owner link, 8 is the enabled byte, 9 to 11 are padding, 12 to
        // 19 the script reference and 20 to 23 the zero length of the name. This has to match the
        // field order of LegacyBehaviourTree(false).
        bytes.resize_initialized(24, 0);
        bytes[8] = 1;
        for (int i = 0; i < 4; ++i)
        {
            // In big-endian order the shifts run 24, 16, 8, 0, otherwise 0, 8, 16, 24. A local ID
            // of 50 therefore lands in byte 19 or in byte 16. Going through the unsigned type
            // keeps the bits of a negative number: -7 is stored as FF FF FF F9 in big-endian
            // order.
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes[12 + i] = std::uint8_t(std::uint32_t(fileIndex) >> shift);
            bytes[16 + i] = std::uint8_t(std::uint32_t(localID) >> shift);
        }
        return bytes;
    }
}

// One body serves all transfer kinds, so the order of the fields here is also their order in the
// data. m_Extra comes last, so that switching it on leaves the layout before it unchanged.
template<class TransferFunction>
void SampleAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Decided at compile time: only the ProxyTransfer instantiation contains the increment, so
    // streaming an object does not count as a generation.
    if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
        ++s_TreeGenerations;
    TRANSFER(m_Value);
    TRANSFER(m_Text);
    if (s_WithExtraField)
        TRANSFER(m_Extra);
}

IMPLEMENT_OBJECT_SERIALIZE(SampleAsset)

// A check inside a loop over cases, naming the case when it fails.
#define CHECK_IN_CASE(condition, caseName)                                                                             \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            UnitTest::CurrentTest::Results()->OnTestFailure(UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__), \
                                                            (std::string(#condition " in ") + (caseName)).c_str());    \
    } while (0)

SUITE(SerializedFileTests)
{
    // Covers 15 versions in two byte orders, with and without trees, which makes 60 files. Version
    // 1 is left out because it is not readable. Expectations hang on the version that brought the
    // data in: 5 for the GUID and type of externals, 7 for the engine version, 8 for the target,
    // 11 for script types and 13 for hashes.
    TEST_FIXTURE(SerializedFileFixture, EveryVersionByteOrderAndTrees_ReadsTheBuildersTablesBack)
    {
        const TypeTree sampleTree = SampleTree();
        for (int version : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
            for (bool bigEndian : {false, true})
                for (bool trees : {false, true})
                {
                    const std::string name = CaseName(version, bigEndian, trees);
                    SerializedFileBuilder builder;
                    builder.formatVersion = version;
                    builder.bigEndian = bigEndian;
                    builder.typeTrees = trees;
                    builder.targetPlatform = 5;
                    builder.trailingText = "trailing";
                    // The IDs are added as 7, 3, -5, so the ascending order checked further down
                    // cannot come from the order of addition. The negative one shows that IDs are
                    // compared as signed numbers.
                    builder.AddObject(7, *NewSample(1234, "sample"));
                    builder.AddObject(3, 1, kRawBytes, sizeof(kRawBytes)).scriptTypeIndex = version >= 11 ? 0 : -1;
                    builder.AddObject(-5, 4, kRawBytes, 2);
                    if (version >= 13)
                    {
                        // Adding the sample may already have made a type entry for 313. It is
                        // reused then, because the table is expected to hold exactly two types.
                        SerializedFileBuilder::TypeEntry* sampleType = builder.FindType(313);
                        if (sampleType == nullptr)
                            sampleType = &builder.AddType(313);
                        sampleType->typeHash = Hash128(9u, 8u, 7u, 6u);
                        // A negative type ID names a script type, and this is the entry that
                        // carries a script ID beside its type hash. The entry for 313 is expected
                        // to come back with an empty script ID.
                        SerializedFileBuilder::TypeEntry& script = builder.AddType(-3);
                        script.scriptID = Hash128(1u, 2u, 3u, 4u);
                        script.typeHash = Hash128(5u, 6u, 7u, 8u);
                        script.tree = sampleTree;
                    }
                    if (version >= 11)
                        builder.AddScriptType(1, 99);
                    builder.AddExternal("library/other.assets", NorvoGUID(11, 12, 13, 14), 3, "skipped");
                    SerializedFileBuilder::Layout layout;
                    const dynamic_array<std::uint8_t> bytes = builder.Build(&layout);

                    // Before 7 there is no engine version to check, so only built-in
                    // resource files without trees can be read.
                    const TransferInstructionFlags flags =
                        version < 7 && !trees ? kInstrBuiltinResourceFile : kNoTransferInstructionFlags;
                    int result = -2;
                    SerializedFile* file = Open(bytes, result, flags);
                    CHECK_IN_CASE(result == kSerializedFileRead, name);
                    if (result != kSerializedFileRead)
                        continue;

                    CHECK_IN_CASE(file->GetFormatVersion() == version, name);
                    CHECK_IN_CASE(file->ShouldSwapEndian() == bigEndian, name);
                    CHECK_IN_CASE(file->HasTypeTree() == trees, name);
                    // -2 is what a file reports when its format has no place for a target,
                    // although the builder was given 5 in all cases.
                    CHECK_IN_CASE(file->GetTargetPlatform() == (version >= 8 ? 5 : -2), name);
                    CHECK_IN_CASE(file->GetEngineVersion() == (version >= 7 ? "5.3.1v1" : ""), name);

                    dynamic_array<std::int64_t> ids(kMemTempAlloc);
                    file->GetAllFileIDsUnchecked(ids);
                    CHECK_IN_CASE(ids.size() == 3 && ids[0] == -5 && ids[1] == 3 && ids[2] == 7, name);
                    const std::int64_t expectedIDs[] = {-5, 3, 7};
                    const ClassIDType expectedClasses[] = {4, 1, 313};
                    // The builder lists objects in the order they were added, so its entry 0 is
                    // object 7, the last in ID order. layout.objectDataBegin, in contrast, is
                    // indexed here in ID order.
                    const std::uint32_t expectedSizes[] = {2, sizeof(kRawBytes), std::uint32_t(builder.GetObjects()[0].data.size())};
                    for (int i = 0; i < 3; ++i)
                    {
                        CHECK_IN_CASE(file->GetClassID(expectedIDs[i]) == expectedClasses[i], name);
                        CHECK_IN_CASE(file->GetByteStart(expectedIDs[i]) == layout.objectDataBegin[size_t(i)], name);
                        CHECK_IN_CASE(file->GetByteSize(expectedIDs[i]) == expectedSizes[i], name);
                    }
                    CHECK_IN_CASE(file->GetHighestID() == 7, name);

                    const TypeTree* stored = file->GetTypeTree(7);
                    CHECK_IN_CASE((stored != nullptr) == trees, name);
                    // Format 3 stores neither indices nor meta flags, so its trees
                    // never match the running layout.
                    const bool completeTrees = trees && version != 3;
                    if (stored != nullptr)
                        CHECK_IN_CASE(IsStreamedBinaryCompatibleAndIndices(stored->Root(), sampleTree.Root()) == completeTrees, name);
                    if (version >= 13)
                    {
                        const SerializedFile::TypeMap& types = file->GetTypes();
                        CHECK_IN_CASE(types.size() == 2, name);
                        CHECK_IN_CASE(types.count(313) && types.at(313).GetOldTypeHash() == Hash128(9u, 8u, 7u, 6u), name);
                        CHECK_IN_CASE(types.count(313) && types.at(313).GetScriptID() == Hash128(), name);
                        CHECK_IN_CASE(types.count(-3) && types.at(-3).GetScriptID() == Hash128(1u, 2u, 3u, 4u), name);
                        CHECK_IN_CASE(types.count(-3) && types.at(-3).GetOldTypeHash() == Hash128(5u, 6u, 7u, 8u), name);
                        CHECK_IN_CASE(types.count(-3) && (types.at(-3).GetOldType() != nullptr) == trees, name);
                    }

                    ClassIDType classID = 0;
                    LocalSerializedObjectIdentifier script;
                    MemLabelId label = kMemDefault;
                    CHECK_IN_CASE(file->GetProduceData(3, classID, script, label), name);
                    CHECK_IN_CASE(classID == 1 && label.identifier == kMemBaseObject.identifier, name);
                    // Object 3 points at script type 0, which is the pair 1 and 99. Formats below
                    // 11 store no such index, and the answer is then -1 and 0, meaning no script.
                    CHECK_IN_CASE(script.localSerializedFileIndex == (version >= 11 ? 1 : -1), name);
                    CHECK_IN_CASE(script.localIdentifierInFile == (version >= 11 ? 99 : 0), name);
                    CHECK_IN_CASE(file->GetProduceData(7, classID, script, label) && script.localSerializedFileIndex == -1, name);

                    const SerializedFile::ExternalRefs& externals = file->GetExternalRefs();
                    CHECK_IN_CASE(externals.size() == 1, name);
                    if (externals.size() == 1)
                    {
                        CHECK_IN_CASE(externals[0].pathName == "library/other.assets", name);
                        CHECK_IN_CASE(externals[0].guid == (version >= 5 ? NorvoGUID(11, 12, 13, 14) : NorvoGUID()), name);
                        CHECK_IN_CASE(externals[0].type == (version >= 5 ? 3 : 0), name);
                    }

                    SampleAsset* read = NewSample(0, "");
                    const TypeTree* oldType = nullptr;
                    // Starts as the opposite of what most cases expect, so ReadObject has to write
                    // it. Only format 3 with trees ends in a safe read here; a file without trees
                    // has no stored layout to compare and reports false.
                    bool didSafeRead = true;
                    file->ReadObject(7, kObjectCreationMainThread, true, &oldType, &didSafeRead, *read);
                    CHECK_IN_CASE(read->m_Value == 1234 && read->m_Text == "sample", name);
                    CHECK_IN_CASE(didSafeRead == (trees && !completeTrees), name);
                    // Compares pointers: the caller receives the file's own stored tree, not a
                    // copy of it, and null when the file has no trees.
                    CHECK_IN_CASE(oldType == stored, name);
                    CHECK_IN_CASE(read->IsPersistent(), name);
                }
    }

    TEST_FIXTURE(SerializedFileFixture, Header_RefusesDamagedOrForeignFiles)
    {
        // One way of spoiling a good file per row. configure changes the builder before the bytes
        // are made, which suits values the builder can be told to misstate. damage edits the
        // finished bytes, which is needed where the wrong value depends on the final size.
        struct Case
        {
            const char* name;
            std::function<void(SerializedFileBuilder&)> configure;
            std::function<void(dynamic_array<std::uint8_t>&)> damage;
            int expected;
        };
        const auto none = [](dynamic_array<std::uint8_t>&) {};
        const auto keep = [](SerializedFileBuilder&) {};
        // Several rows sit right at a limit: 19 bytes against a 20-byte header, format 16 against
        // 15, and an offset or size one past the end. Of the two large object counts, the first
        // equals the limit and the second is one below it; that one is refused because so many
        // entries do not fit in the metadata.
        const Case cases[] = {
            {"a whole file", keep, none, kSerializedFileRead},
            {"19 bytes", keep, [](dynamic_array<std::uint8_t>& b) { b.resize_uninitialized(19); }, kSerializedFileUnreadable},
            {"format 1", [](SerializedFileBuilder& b) { b.formatVersion = 1; }, none, kSerializedFileUnreadable},
            {"format 16", [](SerializedFileBuilder& b) { b.formatVersion = 16; }, none, kSerializedFileTooNew},
            {"endianness 2", [](SerializedFileBuilder& b) { b.overrides.endianness = 2; }, none, kSerializedFileUnreadable},
            {"endianness 2 in format 8",
             [](SerializedFileBuilder& b) {
                 b.formatVersion = 8;
                 b.overrides.endianness = 2;
             },
             none, kSerializedFileUnreadable},
            {"metadata size all ones", [](SerializedFileBuilder& b) { b.overrides.metadataSize = 0xFFFFFFFFu; }, none,
             kSerializedFileUnreadable},
            {"format 9 data offset one past the file", [](SerializedFileBuilder& b) { b.formatVersion = 9; },
             [](dynamic_array<std::uint8_t>& b) { PutBigEndianWord(b, 12, std::uint32_t(b.size() + 1)); }, kSerializedFileUnreadable},
            {"file size one past the bytes", keep,
             [](dynamic_array<std::uint8_t>& b) { PutBigEndianWord(b, 4, std::uint32_t(b.size() + 1)); }, kSerializedFileUnreadable},
            {"format 8 metadata size 0",
             [](SerializedFileBuilder& b) {
                 b.formatVersion = 8;
                 b.overrides.metadataSize = 0;
             },
             none, kSerializedFileUnreadable},
            {"format 8 metadata larger than the file",
             [](SerializedFileBuilder& b) {
                 b.formatVersion = 8;
                 b.overrides.metadataSize = 0x7FFFFFFFu;
             },
             none, kSerializedFileUnreadable},
            {"metadata cut short", keep,
             [](dynamic_array<std::uint8_t>& b) {
                 // Puts the metadata size together from the big-endian first word and lowers it by
                 // 4. Bytes 00 00 01 2C, for example, give 300, and 296 is written back, so the
                 // tables run out of metadata before their end.
                 const std::uint32_t size = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
                 PutBigEndianWord(b, 0, size - 4);
             },
             kSerializedFileUnreadable},
            {"negative type count", [](SerializedFileBuilder& b) { b.overrides.typeCount = -1; }, none, kSerializedFileUnreadable},
            {"negative object count", [](SerializedFileBuilder& b) { b.overrides.objectCount = -1; }, none,
             kSerializedFileUnreadable},
            {"object count at the limit", [](SerializedFileBuilder& b) { b.overrides.objectCount = kMaxSerializedObjectCount; },
             none, kSerializedFileUnreadable},
            {"object count below the limit but beyond the metadata",
             [](SerializedFileBuilder& b) { b.overrides.objectCount = kMaxSerializedObjectCount - 1; }, none,
             kSerializedFileUnreadable},
            {"type count beyond the metadata", [](SerializedFileBuilder& b) { b.overrides.typeCount = 100000000; }, none,
             kSerializedFileUnreadable},
            {"script type count beyond the metadata", [](SerializedFileBuilder& b) { b.overrides.scriptTypeCount = 100000000; },
             none, kSerializedFileUnreadable},
            {"negative script type count", [](SerializedFileBuilder& b) { b.overrides.scriptTypeCount = -2; }, none,
             kSerializedFileUnreadable},
            {"external count beyond the metadata", [](SerializedFileBuilder& b) { b.overrides.externalCount = 100000000; }, none,
             kSerializedFileUnreadable},
            {"negative external count", [](SerializedFileBuilder& b) { b.overrides.externalCount = -1; }, none,
             kSerializedFileUnreadable},
        };
        // Largest single allocation under this label so far. The check after the loop accepts this
        // or 1 MiB, whichever is larger, so that an earlier big allocation does not count against
        // this test. A table sized by a count of 100000000 would pass 1 MiB even at one byte per
        // entry.
        const size_t largestBefore = GetMemoryManager().GetLargestAlloc(kMemSerialization);
        for (const Case& c : cases)
        {
            SerializedFileBuilder builder;
            builder.AddObject(1, 1, kRawBytes, sizeof(kRawBytes));
            builder.AddExternal("other.assets");
            c.configure(builder);
            dynamic_array<std::uint8_t> bytes = builder.Build();
            c.damage(bytes);
            int result = -2;
            const SerializedFile* file = Open(bytes, result);
            CHECK_IN_CASE(result == c.expected, c.name);
            // Every damaged file says where; a file read, or one too new, says nothing.
            const bool damaged = c.expected == kSerializedFileUnreadable;
            // rfind with position 0 can match only at the very start. The message for a file that
            // is too new starts with "is too new or damaged", so it does not count as a damage
            // report here.
            CHECK_IN_CASE(damaged == (file->GetReadProblem().rfind("is damaged at offset ", 0) == 0), c.name);
        }
        // Counts the metadata cannot hold are refused before anything is sized by them.
        CHECK(GetMemoryManager().GetLargestAlloc(kMemSerialization) <= std::max<size_t>(largestBefore, 1u << 20));
    }

    // Offset 8 is the place of the version word, behind the two four-byte words for the metadata
    // size and the file size. The message is compared as a whole, so a change to its wording or to
    // the newest version has to be repeated here.
    TEST_FIXTURE(SerializedFileFixture, Header_TooNew_SaysWhichWordAndWhatIsRead)
    {
        SerializedFileBuilder builder;
        builder.AddObject(1, 1, kRawBytes, sizeof(kRawBytes));
        builder.formatVersion = 3183;
        int result = -2;
        const SerializedFile* file = Open(builder.Build(), result);
        CHECK_EQUAL(kSerializedFileTooNew, result);
        CHECK_EQUAL(
            "is too new or damaged at offset 8: its header gives the format version 3183, and this player reads "
            "versions up to 15",
            file->GetReadProblem());
    }

    // A cut file, the usual damage, is named with the offset where it ends.
    TEST_FIXTURE(SerializedFileFixture, ReadProblem_NamesTheOffsetOfTheDamage)
    {
        SerializedFileBuilder builder;
        builder.AddObject(1, 1, kRawBytes, sizeof(kRawBytes));
        const dynamic_array<std::uint8_t> whole = builder.Build();
        const std::uint32_t size = std::uint32_t(whole.size());
        // keep is the number of leading bytes that remain. Half of the file must still contain the
        // whole 20-byte header, or the third row would get the message of the second. The built
        // file therefore has to be at least 40 bytes long.
        const struct
        {
            size_t keep;
            std::string problem;
        } kCuts[] = {
            {0, "is damaged at offset 0: it is empty"},
            {19, "is damaged at offset 19: it ends inside its 20-byte header"},
            {size / 2, "is damaged at offset " + std::to_string(size / 2) +
                           ": it ends there, but its header gives it " + std::to_string(size) + " bytes"},
        };
        for (const auto& cut : kCuts)
        {
            dynamic_array<std::uint8_t> bytes = whole;
            bytes.resize_uninitialized(cut.keep);
            int result = 0;
            CHECK_EQUAL(cut.problem, Open(bytes, result)->GetReadProblem());
        }
        int result = 0;
        // The uncut file is the counterpart: reading it successfully leaves the problem text
        // empty.
        CHECK_EQUAL("", Open(whole, result)->GetReadProblem());
    }

    TEST_FIXTURE(SerializedFileFixture, FourGigabyteMetadataSizeInATwentyByteFile_FailsWithoutAllocating)
    {
        dynamic_array<std::uint8_t> header(kMemTempAlloc);
        header.resize_initialized(20, 0);
        // 0xFFFFFFF0 plus the 20 header bytes is 0x100000004. Kept in 32 bits the sum wraps to 4,
        // which would seem to fit in this file, so the bounds check must not rest on a 32-bit sum.
        PutBigEndianWord(header, 0, 0xFFFFFFF0u);
        // The remaining words agree with a file that is nothing but a header: size 20, format 15
        // and a data offset of 20. That leaves the metadata size as the word that is wrong.
        PutBigEndianWord(header, 4, 20);
        PutBigEndianWord(header, 8, 15);
        PutBigEndianWord(header, 12, 20);
        const size_t largestBefore = GetMemoryManager().GetLargestAlloc(kMemSerialization);
        int result = 0;
        Open(header, result);
        CHECK_EQUAL(kSerializedFileUnreadable, result);
        CHECK(GetMemoryManager().GetLargestAlloc(kMemSerialization) <= std::max<size_t>(largestBefore, 1u << 20));
    }

    // The first build only tells where the object and the end of the data lie; copies of the
    // builder then state other sizes. If the object started at 100 and the data ended at 106, a
    // size of 6 would be accepted and a size of 7 would fail the whole file, not just the object.
    TEST_FIXTURE(SerializedFileFixture, ObjectEndingAtTheDataEnd_IsRead_OneByteMoreFailsTheFile)
    {
        for (int version : {8, 15})
        {
            SerializedFileBuilder builder;
            builder.formatVersion = version;
            builder.AddObject(1, 1, kRawBytes, sizeof(kRawBytes));
            SerializedFileBuilder::Layout layout;
            builder.Build(&layout);
            // Below 9 the data ends where the metadata block starts.
            const std::uint32_t metadataBlock = version < 9 ? layout.metadataBegin - 1 : layout.fileSize;
            // In format 8 the metadata block lies behind the data and starts one byte before
            // layout.metadataBegin. From format 9 on the metadata comes first and the data runs to
            // the end of the file.
            const std::uint32_t start = layout.objectDataBegin[0];
            for (std::uint32_t extra : {0u, 1u})
            {
                SerializedFileBuilder sized = builder;
                sized.GetObjects()[0].byteSize = metadataBlock - start + extra;
                const std::string name = Format("format %d, %u past the end", version, extra);
                CHECK_IN_CASE(OpenResult(sized) == (extra == 0 ? kSerializedFileRead : kSerializedFileUnreadable), name);
            }
        }
    }

    TEST_FIXTURE(SerializedFileFixture, BuildTarget_OnlyTheListedTargetsAreRead)
    {
        // 2 and 27 are the lowest and highest targets on the list. 7 is its last entry before a
        // gap, which begins with the 8 refused below.
        for (std::int32_t platform : {2, 6, 7, 27})
        {
            SerializedFileBuilder builder;
            builder.targetPlatform = platform;
            CHECK_IN_CASE(OpenResult(builder) == kSerializedFileRead, Format("target %d", platform));
        }
        // -2 is what a file without a stored target reports. Written into a file as its target, it
        // is refused just as 8 is.
        for (std::int32_t platform : {8, -2})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, Format("created for another build target that is not compatible with "
                                                                  "this platform.\nPlease make sure to build AssetBundles using the "
                                                                  "build target platform that it is used by.\nFile's Build target "
                                                                  "is: %d\n",
                                                                  platform)
                                                               .c_str());
            SerializedFileBuilder builder;
            builder.targetPlatform = platform;
            CHECK_IN_CASE(OpenResult(builder) == kSerializedFileUnreadable, Format("target %d", platform));
        }
        // Before format 8 no target is stored.
        SerializedFileBuilder old;
        old.formatVersion = 7;
        old.targetPlatform = 8;
        CHECK_EQUAL(kSerializedFileRead, OpenResult(old));
    }

    // The text is compared as a whole, so both 5.3.1v1x and 5.3.1 are refused. When it has a line
    // break, the part behind the break decides: x followed by 2 passes, while 5.3.1v1 followed by
    // 3 does not. The last three rows carry a wrong version and still pass, because the file has
    // trees, has no objects, or is opened as a built-in resource file.
    TEST_FIXTURE(SerializedFileFixture, EngineVersion_IsCheckedOnlyForFilesWithoutTrees)
    {
        struct Case
        {
            const char* version;
            bool trees;
            bool withObject;
            TransferInstructionFlags flags;
            bool accepted;
        };
        const Case cases[] = {
            {"5.3.1v1", false, true, kNoTransferInstructionFlags, true},
            {"5.3.1v1x", false, true, kNoTransferInstructionFlags, false},
            {"5.3.1", false, true, kNoTransferInstructionFlags, false},
            {"x\n2", false, true, kNoTransferInstructionFlags, true},
            {"5.3.1v1\n3", false, true, kNoTransferInstructionFlags, false},
            {"5.3.1", true, true, kNoTransferInstructionFlags, true},
            {"5.3.1", false, false, kNoTransferInstructionFlags, true},
            {"5.3.1", false, true, kInstrBuiltinResourceFile, true},
        };
        for (const Case& c : cases)
        {
            SerializedFileBuilder builder;
            builder.engineVersion = c.version;
            builder.typeTrees = c.trees;
            if (c.withObject)
                builder.AddObject(1, 1, kRawBytes, sizeof(kRawBytes));
            int result = 0;
            const dynamic_array<std::uint8_t> bytes = builder.Build();
            if (!c.accepted)
            {
                // The message contains the path, so it has to be worked out before Open adds to
                // the list. The count at this point is the one WriteBytes will use for the name.
                const std::string path = folder / Format("file%d.assets", int(files.size()));
                ExpectLogMessageTriggeredByTest(LogType_Error, Format("Invalid serialized file version. File: \"%s\". Expected "
                                                                      "version: 5.3.1v1. Actual version: %s.",
                                                                      path.c_str(), c.version)
                                                                   .c_str());
            }
            Open(bytes, result, c.flags);
            CHECK_IN_CASE(result == (c.accepted ? kSerializedFileRead : kSerializedFileUnreadable), c.version);
        }
    }

    TEST_FIXTURE(SerializedFileFixture, FileInsideALargerStream_IsReadFromItsOffset)
    {
        SerializedFileBuilder builder;
        builder.AddObject(4, *NewSample(77, "inside"));
        SerializedFileBuilder::Layout layout;
        const dynamic_array<std::uint8_t> inner = builder.Build(&layout);
        dynamic_array<std::uint8_t> stream(kMemTempAlloc);
        // Filler of 100 bytes in front and 50 behind. An offset counted from the start of the
        // stream instead of the start of the file would hit the filler or the wrong part of the
        // file.
        stream.resize_initialized(100, 0xEE);
        stream.insert(stream.end(), inner.begin(), inner.end());
        stream.resize_initialized(stream.size() + 50, 0xEE);

        int result = 0;
        SerializedFile* file = Open(stream, result, kNoTransferInstructionFlags, 100, std::uint32_t(100 + inner.size()));
        CHECK_EQUAL(kSerializedFileRead, result);
        // Byte starts are relative to the file itself. The builder's layout knows nothing of the
        // 100 bytes in front, and yet the two agree.
        CHECK_EQUAL(layout.objectDataBegin[0], file->GetByteStart(4));
        SampleAsset* read = NewSample(0, "");
        file->ReadObject(4, kObjectCreationMainThread, false, nullptr, nullptr, *read);
        CHECK_EQUAL(77, read->m_Value);
        CHECK_EQUAL("inside", read->m_Text);

        // The same file cut one byte short of its stated size.
        Open(stream, result, kNoTransferInstructionFlags, 100, std::uint32_t(100 + inner.size() - 1));
        CHECK_EQUAL(kSerializedFileUnreadable, result);
    }

    // The first read compares the stored tree with one generated from the running class. The
    // outcome stays in the type entry, as GetEqualState shows, so the second and third object of
    // the type are streamed without generating another tree.
    TEST_FIXTURE(SerializedFileFixture, EqualStoredLayout_GeneratesOneTreePerTypeAndStreamsEveryObject)
    {
        SerializedFileBuilder builder;
        builder.typeTrees = true;
        for (int i = 1; i <= 3; ++i)
            builder.AddObject(i, *NewSample(i * 10, "same"));
        SerializedFile* file = OpenOrFail(builder);

        // Set to zero only once the builder and the file are ready, because generating the tree
        // that is stored in the file raised the counter too.
        SampleAsset::s_TreeGenerations = 0;
        for (int i = 1; i <= 3; ++i)
        {
            SampleAsset* read = NewSample(0, "");
            // Starts as true, so the check below fails unless ReadObject itself writes false.
            bool didSafeRead = true;
            const TypeTree* oldType = nullptr;
            file->ReadObject(i, kObjectCreationLoadingThread, true, &oldType, &didSafeRead, *read);
            CHECK(!didSafeRead);
            CHECK(oldType != nullptr);
            CHECK_EQUAL(i * 10, read->m_Value);
        }
        CHECK_EQUAL(1, SampleAsset::s_TreeGenerations);
        CHECK_EQUAL(int(SerializedFile::Type::kStreamedCompatible), file->GetTypes().at(313).GetEqualState());
    }

    TEST_FIXTURE(SerializedFileFixture, ChangedStoredLayout_ResetsAndReadsByName)
    {
        SerializedFileBuilder builder;
        builder.typeTrees = true;
        builder.AddObject(1, *NewSample(5, "old layout"));
        // Bytes past what the stored layout names: a short safe read says nothing.
        SerializedFileBuilder::ObjectEntry& entry = builder.GetObjects()[0];
        entry.data.resize_initialized(entry.data.size() + 8, 0);
        SerializedFile* file = OpenOrFail(builder);

        // From here on the running class has one field more than the stored tree. Opened before
        // the builder was filled, the scope would have put m_Extra into the stored data and tree
        // as well, and there would be no difference to find.
        ExtraFieldScope newLayout;
        SampleAsset* read = NewSample(0, "");
        // Neither the file nor Reset supplies a 5. Finding 99 after the read shows that the object
        // was reset before the stored fields were applied.
        read->m_Extra = 5;
        bool didSafeRead = false;
        file->ReadObject(1, kObjectCreationMainThread, true, nullptr, &didSafeRead, *read);
        CHECK(didSafeRead);
        CHECK_EQUAL(5, read->m_Value);
        CHECK_EQUAL("old layout", read->m_Text);
        // Not in the data: the value Reset gave it.
        CHECK_EQUAL(99, read->m_Extra);
        CHECK_EQUAL(int(SerializedFile::Type::kNeedsSafeRead), file->GetTypes().at(313).GetEqualState());
    }

    // The stored tree equals the running layout, which lets an ordinary type be streamed directly.
    // Here the type ID is negative, which marks a script type, and that alone makes the read a
    // safe one. Both the object's type ID and the tree for -1 are set by hand.
    TEST_FIXTURE(SerializedFileFixture, ScriptTypeWithStoredLayout_IsAlwaysReadSafely)
    {
        SerializedFileBuilder builder;
        builder.typeTrees = true;
        builder.AddObject(1, *NewSample(8, "script")).typeID = -1;
        builder.AddType(-1).tree = SampleTree();
        SerializedFile* file = OpenOrFail(builder);

        SampleAsset* read = NewSample(0, "");
        bool didSafeRead = false;
        file->ReadObject(1, kObjectCreationMainThread, true, nullptr, &didSafeRead, *read);
        CHECK(didSafeRead);
        CHECK_EQUAL(8, read->m_Value);
    }

    // Four zero bytes behind the real data leave the object readable but make the sizes differ. If
    // the object took 40 bytes, the message would say that 40 were read and 44 expected. The name
    // is checked afterwards because the mismatch is reported without throwing away what was read.
    TEST_FIXTURE(SerializedFileFixture, ShortStreamedReadOfABuiltinClass_ReportsBothSizes)
    {
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
        gameObject->SetName("Short");
        SerializedFileBuilder builder;
        SerializedFileBuilder::ObjectEntry& entry = builder.AddObject(1, *gameObject);
        const int written = int(entry.data.size());
        entry.data.resize_initialized(entry.data.size() + 4, 0);
        SerializedFile* file = OpenOrFail(builder);

        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        Format("Mismatched serialization in the builtin class 'GameObject'. (Read %d bytes but "
                                               "expected %d bytes)",
                                               written, written + 4)
                                            .c_str());
        Norvo::GameObject* read = NewTestObject<Norvo::GameObject>(true);
        file->ReadObject(1, kObjectCreationMainThread, true, nullptr, nullptr, *read);
        CHECK_EQUAL("Short", read->GetName());
    }

    TEST_FIXTURE(SerializedFileFixture, BehaviourWithAnotherLayout_NamesItsScriptUnknown)
    {
        // A behaviour without script instance streams its owner link, its
        // padded enable flag, its script reference and an empty name (32
        // bytes); the file holds 36.
        const std::uint8_t stored[36] = {};
        SerializedFileBuilder builder;
        builder.AddObject(1, std::int16_t(kMonoBehaviour), stored, sizeof(stored));
        SerializedFile* file = OpenOrFail(builder);

        // The stored object is four bytes longer than what the behaviour consumes. Since no script
        // instance is there to supply a name, the message has to say that the script is unknown.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "A script behaviour (script unknown or not yet loaded) has a different serialization "
                                        "layout when loading. (Read 32 bytes but expected 36 bytes)\nDid you #ifdef NORVO_EDITOR "
                                        "a section of your serialized properties in any of your scripts?");
        // Made directly through Produce and not with the NewTestObject helper used elsewhere,
        // which is why the test destroys the object itself after the read.
        Object* behaviour = Object::Produce(kMonoBehaviour, 0, kMemBaseObject, kObjectCreationMainThread);
        CHECK(behaviour != nullptr);
        if (behaviour != nullptr)
        {
            file->ReadObject(1, kObjectCreationMainThread, false, nullptr, nullptr, *behaviour);
            DestroySingleObject(behaviour);
        }
    }

    TEST_FIXTURE(SerializedFileFixture, BuiltinResourceFile_GivesEveryObjectReadAllHideFlags)
    {
        SerializedFileBuilder builder;
        builder.AddObject(1, *NewSample(1, "hidden"));
        SerializedFile* file = OpenOrFail(builder, kInstrBuiltinResourceFile);
        SampleAsset* read = NewSample(0, "");
        file->ReadObject(1, kObjectCreationMainThread, true, nullptr, nullptr, *read);
        // 63 is 1 + 2 + 4 + 8 + 16 + 32, the six lowest bits. The object gets these flags because
        // its file was opened with kInstrBuiltinResourceFile.
        CHECK_EQUAL(63, read->GetHideFlags());
        CHECK_EQUAL(1, read->m_Value);
    }

    TEST_FIXTURE(SerializedFileFixture, RenumberedAndBuiltinScriptClasses_AreRemappedWhileOpening)
    {
        SerializedFileBuilder builder;
        // These become objects 1 to 6. The first four class IDs are replaced while the file is
        // opened, 241 by 240 for example, whereas 240 and 4 have to stay as they are.
        const std::int16_t renumbered[] = {241, 243, 245, 1012, 240, 4};
        for (int i = 0; i < 6; ++i)
            builder.AddObject(i + 1, renumbered[i], kRawBytes, 1);
        // Behaviours 10-16, each with its own script type.
        struct Behaviour
        {
            // 0 stands for the file itself, 1 for its first external, 2 for the second and so on.
            std::int32_t fileIndex;
            std::int64_t localID;
            std::int16_t scriptTypeIndex;
            ClassIDType expectedClass;
        };
        // Among these rows, only local ID 12000 in the default resources turns a behaviour into
        // class 218. The resources are recognised by their lower-case path or by their GUID; the
        // path in other letter case is not enough.
        const Behaviour behaviours[] = {
            {1, 12000, 0, 218},           // the default resources by path
            {2, 12000, 1, kMonoBehaviour},  // the path in other letter case
            {3, 12000, 2, 218},           // the default resources by GUID
            {1, 12001, 3, kMonoBehaviour},  // another local ID
            {4, 12000, 4, kMonoBehaviour},  // an external the file does not list
            {0, 12000, 5, kMonoBehaviour},  // this file
            {1, 12000, 40, kMonoBehaviour}, // a script type the table does not hold
        };
        for (int i = 0; i < 7; ++i)
        {
            // Script types are added in row order, so a row's position is also its index in the
            // table. The last row asks for index 40 although the table has just seven entries.
            builder.AddScriptType(behaviours[i].fileIndex, behaviours[i].localID);
            builder.AddObject(10 + i, std::int16_t(kMonoBehaviour), kRawBytes, 1).scriptTypeIndex = behaviours[i].scriptTypeIndex;
        }
        // The order of these calls fixes the numbers used in the rows above: 1, 2 and 3. The third
        // has an unrelated path, so its GUID alone must identify it. A fourth must not be added,
        // because one row relies on 4 being absent.
        builder.AddExternal("library/norvo default resources");
        builder.AddExternal("Library/Norvo Default Resources");
        builder.AddExternal("elsewhere", NorvoGUID(0, 0, 14, 0));
        SerializedFile* file = OpenOrFail(builder);

        const ClassIDType expected[] = {240, 273, 272, 1011, 240, 4};
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(expected[i], file->GetClassID(i + 1));
        for (int i = 0; i < 7; ++i)
        {
            ClassIDType classID = 0;
            LocalSerializedObjectIdentifier script;
            MemLabelId label = kMemDefault;
            CHECK(file->GetProduceData(10 + i, classID, script, label));
            CHECK_EQUAL(behaviours[i].expectedClass, classID);
            // A behaviour that became class 218 no longer refers to a script, and neither does the
            // last row, whose index lies outside the table. In both cases the reference reads -1
            // and 0.
            const bool keepsScript = classID == kMonoBehaviour && i != 6;
            CHECK_EQUAL(keepsScript ? behaviours[i].fileIndex : -1, script.localSerializedFileIndex);
            CHECK_EQUAL(keepsScript ? behaviours[i].localID : 0, script.localIdentifierInFile);
        }
    }

    // Formats 9 and 10 come before the script type index of format 11, so the reference has to be
    // taken from the object's own bytes. The stored tree gives the place: 8 bytes of owner link
    // and 1 enabled byte, aligned to 12. The reference is stored in the file's byte order, hence
    // the runs with both.
    TEST_FIXTURE(SerializedFileFixture, LegacyBehaviours_RecoverTheirScriptReferencesFromTheStoredLayout)
    {
        for (int version : {9, 10})
            for (bool bigEndian : {false, true})
            {
                const std::string name = CaseName(version, bigEndian, true);
                SerializedFileBuilder builder;
                builder.formatVersion = version;
                builder.bigEndian = bigEndian;
                builder.typeTrees = true;
                builder.AddType(kMonoBehaviour).tree = LegacyBehaviourTree(false);
                // The first two objects name the same script and have to share one entry, so three
                // objects yield two script types. The -7 checks that the sign survives widening to
                // 64 bits; without it the ID would come out as 4294967289.
                const std::int32_t scripts[][2] = {{1, 50}, {1, 50}, {0, -7}};
                for (int i = 0; i < 3; ++i)
                {
                    const dynamic_array<std::uint8_t> bytes = LegacyBehaviourBytes(scripts[i][0], scripts[i][1], bigEndian);
                    builder.AddObject(i + 1, std::int16_t(kMonoBehaviour), bytes.data(), bytes.size());
                }
                builder.AddExternal("scripts.dll");
                SerializedFile* file = OpenOrFail(builder);

                CHECK_IN_CASE(file->GetScriptTypes().size() == 2, name);
                for (int i = 0; i < 3; ++i)
                {
                    ClassIDType classID = 0;
                    LocalSerializedObjectIdentifier script;
                    MemLabelId label = kMemDefault;
                    file->GetProduceData(i + 1, classID, script, label);
                    CHECK_IN_CASE(script.localSerializedFileIndex == scripts[i][0], name);
                    CHECK_IN_CASE(script.localIdentifierInFile == scripts[i][1], name);
                }
                CHECK_IN_CASE(file->GetObjects()[0].second.scriptTypeIndex == file->GetObjects()[1].second.scriptTypeIndex, name);
            }
    }

    TEST_FIXTURE(SerializedFileFixture, LegacyBehaviourWhoseScriptCannotBeFound_FailsTheFile)
    {
        struct Case
        {
            const char* name;
            bool withType;
            bool variableFieldBeforeScript;
            size_t byteSize;
        };
        // The script reference fills bytes 12 to 19, so an object needs at least 20 bytes; the 19
        // of the last row cut off its final byte. In the first row the stored tree belongs to
        // class 1, which leaves the behaviour without a layout to search.
        const Case cases[] = {
            {"no stored layout", false, false, 24},
            {"a variable-size field before the script", true, true, 24},
            {"the script reference past the object's bytes", true, false, 19},
        };
        for (const Case& c : cases)
        {
            SerializedFileBuilder builder;
            builder.formatVersion = 10;
            builder.typeTrees = true;
            // The type table must not be empty, or the file would carry no trees.
            builder.AddType(c.withType ? kMonoBehaviour : 1).tree = LegacyBehaviourTree(c.variableFieldBeforeScript);
            const dynamic_array<std::uint8_t> bytes = LegacyBehaviourBytes(1, 50, false);
            builder.AddObject(1, std::int16_t(kMonoBehaviour), bytes.data(), c.byteSize);
            ExpectLogMessageTriggeredByTest(LogType_Error, "Script extraction failure");
            CHECK_IN_CASE(OpenResult(builder) == kSerializedFileUnreadable, c.name);
        }
    }

    TEST_FIXTURE(SerializedFileFixture, Lookups_OfEmptyAndMixedFiles)
    {
        SerializedFileBuilder empty;
        SerializedFile* emptyFile = OpenOrFail(empty);
        // 0 is also the answer for a file without objects, so it does not mean that an object with
        // ID 0 exists, as the next check confirms.
        CHECK_EQUAL(0, emptyFile->GetHighestID());
        CHECK(!emptyFile->IsAvailable(0));
        ClassIDType classID = 0;
        LocalSerializedObjectIdentifier script;
        MemLabelId label = kMemDefault;
        CHECK(!emptyFile->GetProduceData(1, classID, script, label));

        // Class 313 is not registered, GameObject (1) is, and abstract
        // classes keep their factory.
        SerializedFileBuilder mixed;
        mixed.AddObject(1, 1, kRawBytes, 1);
        mixed.AddObject(2, 313, kRawBytes, 1);
        // This ID does not fit in 32 bits, so finding it again shows that IDs are kept whole. The
        // shift starts from a 64-bit 1 because an int would be too narrow for it.
        mixed.AddObject(std::int64_t(1) << 40, 9, kRawBytes, 1);
        SerializedFile* file = OpenOrFail(mixed);
        dynamic_array<std::int64_t> ids(kMemTempAlloc);
        file->GetAllFileIDs(ids);
        // Object 2 is missing from the result because its class is not registered.
        // GetAllFileIDsUnchecked, used in the first test, does list objects of class 313.
        CHECK_EQUAL(2u, ids.size());
        CHECK(ids.size() == 2 && ids[0] == 1 && ids[1] == std::int64_t(1) << 40);
        CHECK(file->IsAvailable(std::int64_t(1) << 40));
        CHECK(!file->IsAvailable(0));
        CHECK_EQUAL(std::int64_t(1) << 40, file->GetHighestID());
        CHECK(file->GetTypeTree(2) == nullptr);
    }

    // Look-ups start from the entry found last: any order must answer like a
    // fresh search, for present and absent IDs alike.
    TEST_FIXTURE(SerializedFileFixture, Lookups_InAnyOrder_FindEveryObjectAndNothingElse)
    {
        // The objects get the even IDs from 2 to 80, so each has an absent ID on either side.
        // Their classes alternate between 9 and 1, and an answer taken from the neighbouring entry
        // would show up as the wrong class.
        const int kObjects = 40;
        SerializedFileBuilder builder;
        for (int i = 1; i <= kObjects; ++i)
            builder.AddObject(2 * i, i % 2 == 0 ? 1 : 9, kRawBytes, 1);
        SerializedFile* file = OpenOrFail(builder);

        dynamic_array<std::int64_t> order(kMemTempAlloc);
        for (int id = 0; id <= 2 * kObjects + 1; ++id)
            order.push_back(id);                    // forwards, every gap between
        for (int id = 2 * kObjects + 1; id >= 0; --id)
            order.push_back(id);                    // backwards
        // The steps go 0, 37, 74, 29 and so on. 37 and 82 share no factor, so the first 82 of the
        // 120 steps reach each number from 0 to 81 once.
        for (int i = 0; i < 3 * kObjects; ++i)
            order.push_back((i * 37) % (2 * kObjects + 2)); // jumping about
        // Covers the same ID twice in a row, a gap between two hits, the last object followed by
        // the ID behind it, a jump back to the first, and IDs far beyond either end.
        const std::int64_t repeated[] = {2, 2, 4, 4, 3, 4, 80, 80, 81, 2, 1000, -2};
        order.insert(order.end(), repeated, repeated + sizeof(repeated) / sizeof(repeated[0]));

        for (size_t i = 0; i < order.size(); ++i)
        {
            const std::int64_t id = order[i];
            // Worked out from the rule the objects were added by, not from the file. ID 6 is
            // object 3 and has class 9, ID 8 is object 4 and has class 1, while 7, 0 and 1000 are
            // absent and must give kUndefinedClassID.
            const bool present = id > 0 && id <= 2 * kObjects && id % 2 == 0;
            const ClassIDType expected = !present ? kUndefinedClassID : (id / 2) % 2 == 0 ? 1 : 9;
            CHECK_EQUAL(present, file->IsAvailable(id));
            CHECK_EQUAL(int(expected), int(file->GetClassID(id)));
        }
    }

    TEST_FIXTURE(SerializedFileFixture, AddedExternals_KeepTheirPlaceWhileTheListGrows)
    {
        SerializedFileBuilder builder;
        builder.AddExternal("first.assets");
        SerializedFile* file = OpenOrFail(builder);
        // This pointer is held while the list grows. Entries must therefore keep their addresses,
        // which a plain vector would not guarantee once it has to reallocate.
        const FileIdentifier* first = &file->GetExternalRefs()[0];
        FileIdentifier added;
        for (int i = 0; i < 2100; ++i)
        {
            added.pathName = Format("added%d.assets", i);
            file->AddExternalRef(added);
        }
        // One external from the file and 2100 added ones make 2101. The last sits at index 2100
        // and carries the number 2099, because the loop counts from 0.
        CHECK_EQUAL(2101u, file->GetExternalRefs().size());
        CHECK(first == &file->GetExternalRefs()[0]);
        CHECK_EQUAL("first.assets", first->pathName);
        CHECK_EQUAL("added2099.assets", file->GetExternalRefs()[2100].pathName);
    }

    TEST_FIXTURE(SerializedFileFixture, RetainAndRelease_KeepTheFileUntilTheLastReference)
    {
        // A new file starts with one reference, which belongs to whoever created it. Until it is
        // opened it reports -2 as its target, the same answer as for formats that store none.
        SerializedFile* file = NORVO_NEW(SerializedFile, kMemSerialization)();
        CHECK_EQUAL(1, file->GetRefCount());
        CHECK_EQUAL(-2, file->GetTargetPlatform());
        file->Retain();
        CHECK_EQUAL(2, file->GetRefCount());
        file->Release();
        CHECK_EQUAL(1, file->GetRefCount());
        // The fixture gives up the last reference.
        files.push_back(file);
    }
}
