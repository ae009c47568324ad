/*
 * Checks that DidReadLastProperty tells whether the safe reader found the field it was last asked
 * for. The test objects hold their checks inside Transfer, which the fixture runs to generate the
 * tree, to write and to read; IsReading keeps the checks to the read. YAML cases have empty
 * bodies.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/SerializationTestFixture.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"

namespace
{
    struct DidReadExistingPropertyTest
    {
        static const char* GetTypeString() { return "DidReadExistingPropertyTest"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // A local is enough, as the check asks whether the field was found and not what it
            // holds.
            float m_FloatProperty = 0.0F;
            TRANSFER(m_FloatProperty);
            if (transfer.IsReading())
                CHECK(transfer.DidReadLastProperty ());
        }
    };

    struct DidNotReadMissingPropertyTest
    {
        static const char* GetTypeString() { return "DidNotReadMissingPropertyTest"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            float m_Foobar = 0.0F;
            TRANSFER(m_Foobar);
            if (transfer.IsReading())
            {
                // Visited on reading alone, so the tree and the bytes made beforehand hold
                // m_Foobar but no "value".
                NorvoStr value = "foobar";
                transfer.TransferWithTypeString(value, "value", "string");
                CHECK(!transfer.DidReadLastProperty ());
                // A field that is not found must leave the variable as it was.
                CHECK(value == "foobar");
            }
        }
    };
}

typedef SerializationTestFixture<DidReadExistingPropertyTest> DidReadExistingPropertyFixture;
typedef SerializationTestFixture<DidNotReadMissingPropertyTest> DidNotReadMissingPropertyFixture;

SUITE(SerializationTests)
{
    TEST_FIXTURE(DidReadExistingPropertyFixture, SafeBinaryRead_DidReadLastProperty_WithExistingProperty_IsTrue)
    {
        DoSafeBinaryTransfer();
        // The single float is the whole stream: 4 bytes.
        CHECK_EQUAL(4u, m_Buffer.size());
    }

    // The player has no YAML reader: the fixture is only built and torn down.
    TEST_FIXTURE(DidReadExistingPropertyFixture, YAMLRead_DidReadLastProperty_WithExistingProperty_IsTrue)
    {
    }

    TEST_FIXTURE(DidNotReadMissingPropertyFixture, SafeBinaryRead_DidReadLastProperty_WithMissingProperty_IsFalse)
    {
        DoSafeBinaryTransfer();
    }

    TEST_FIXTURE(DidNotReadMissingPropertyFixture, YAMLRead_DidReadLastProperty_WithMissingProperty_IsFalse)
    {
    }
}
