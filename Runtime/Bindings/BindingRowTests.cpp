/*
 * Checks the templates that turn a native member or field into a call scripts can make. Static
 * assertions first pin the native signature of each kind of row, so a changed calling form stops
 * the build. The tests then call the rows directly, as a script would, and compare the results
 * with the native object behind them. Most of them work on one shared Gearbox, reached with or
 * without self, and reset it before use; others go through a real Transform or a script object's
 * pointer field.
 */
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <type_traits>

namespace BindingRowTestsDetail
{
    // The values leave a gap and don't start at 0, so a conversion by position instead of by value
    // would show up in the tests.
    enum class Gear
    {
        kLow = 1,
        kHigh = 7
    };

    // A class type, so rows pass it by reference and return it through a record of the caller,
    // unlike the numbers, bools and enums.
    struct Point
    {
        float x = 0.0F;
        float y = 0.0F;
    };

    // A manager-like object reached through a Source function, not self.
    struct Gearbox
    {
        bool GetLocked() const { return locked; }
        void SetLocked(bool value) { locked = value; }
        Gear GetGear() const { return gear; }
        void SetGear(Gear value) { gear = value; }
        // Returns a reference on purpose: the rows strip const and reference from the member's
        // types, so the result is still treated as a Point record.
        const Point& GetPivot() const { return pivot; }
        void SetPivot(const Point& value) { pivot = value; }
        // Mixes a number, an enum and a struct result in one member, so a single row exercises
        // three conversions and the place of the record after the arguments.
        Point Shifted(float dx, Gear by) const { return Point{pivot.x + dx * float(int(by)), pivot.y}; }
        // With no steps the result is force alone, which lets a test see whether that second
        // argument arrived.
        bool Shift(int steps, bool force) { return force || steps > 0; }

        bool locked = false;
        Gear gear = Gear::kLow;
        Point pivot;
        float ratio = 1.0F;
    };

    // One instance lives for the whole run and keeps what the last test wrote, so each test that
    // uses it assigns a fresh Gearbox first.
    Gearbox& TheGearbox()
    {
        static Gearbox gearbox;
        return gearbox;
    }

    // Suits GetField only, whose instance type is const. A Get row returns a non-const reference
    // from its Source and would not compile with this one.
    const Gearbox& TheGearboxToRead()
    {
        return TheGearbox();
    }
    // A Store of a field row: what a plain assignment would not write.
    void StoreAtLeastOne(float& field, float value)
    {
        // 0.25 and -4 are both stored as 1, while 2.5 is kept.
        field = value < 1.0F ? 1.0F : value;
    }

    // A plain native object a script object owns through its pointer field.
    struct Dial
    {
        // Not derived from Object, so rows reach it with kIntPtrField instead of the default
        // lookup of an engine object.
        int GetTurn() const { return turn; }
        void SetTurn(int value) { turn = value; }
        // The sum is formed in float and then cut to an int: a point of (2, 5) adds 7.
        void Nudge(const Point& by) { turn += int(by.x + by.y); }

        int turn = 0;
    };

    // An instance kept behind self another way than the engine object: the
    // Source takes self and fails its own way.
    struct SourceFailure
    {};
    // The last self the Source accepted. It is written after the null check, so a failed fetch
    // leaves it as it was.
    MonoObject* s_FetchedFor = nullptr;
    Gearbox& GearboxBehind(MonoObject* self)
    {
        // A C++ exception of a type used nowhere else, so a test that catches it knows the failure
        // came from this Source and not from InstanceOrRaise.
        if (self == nullptr)
            throw SourceFailure{};
        s_FetchedFor = self;
        return TheGearbox();
    }

    using namespace bindings;

    // What scripts see: one byte for bools, int for enums, structs by
    // reference with a struct result in the caller's record; self first
    // unless the row's Source takes nothing.
    static_assert(std::is_same_v<decltype(&Get<&Gearbox::GetLocked, &TheGearbox>::Call<"A::get_locked">), unsigned char (*)()>);
    static_assert(std::is_same_v<decltype(&Set<&Gearbox::SetLocked, &TheGearbox>::Call<"A::set_locked">), void (*)(unsigned char)>);
    static_assert(std::is_same_v<decltype(&Get<&Gearbox::GetGear, &TheGearbox>::Call<"A::get_gear">), int (*)()>);
    static_assert(std::is_same_v<decltype(&Set<&Gearbox::SetGear, &TheGearbox>::Call<"A::set_gear">), void (*)(int)>);
    // A struct getter returns void and writes to the reference it is given, where the bool and
    // enum getters above return their value.
    static_assert(std::is_same_v<decltype(&Get<&Gearbox::GetPivot, &TheGearbox>::Call<"A::INTERNAL_get_pivot">), void (*)(Point&)>);
    static_assert(std::is_same_v<decltype(&Set<&Gearbox::SetPivot, &TheGearbox>::Call<"A::INTERNAL_set_pivot">), void (*)(const Point&)>);
    // The record comes after the script's own arguments, and the enum between them crosses as int.
    static_assert(std::is_same_v<decltype(&Invoke<&Gearbox::Shifted, &TheGearbox>::Call<"A::INTERNAL_CALL_Shifted">),
                                 void (*)(float, int, Point&)>);
    // GearboxBehind can be called with a MonoObject*, and that alone puts self back in front of
    // the signature.
    static_assert(std::is_same_v<decltype(&Get<&Gearbox::GetLocked, &GearboxBehind>::Call<"A::get_locked">),
                                 unsigned char (*)(MonoObject*)>);
    static_assert(std::is_same_v<decltype(&Get<&Gearbox::GetPivot, &GearboxBehind>::Call<"A::INTERNAL_get_pivot">),
                                 void (*)(MonoObject*, Point&)>);
    static_assert(std::is_same_v<decltype(&Get<&Transform::GetLocalPosition>::Call<"A::INTERNAL_get_localPosition">),
                                 void (*)(MonoObject*, Vector3f&)>);
    // A pointer to an engine object crosses as its script object, so Transform* turns into
    // MonoObject*.
    static_assert(std::is_same_v<decltype(&Get<&Transform::GetParent>::Call<"A::get_parent">), MonoObject* (*)(MonoObject*)>);
    static_assert(std::is_same_v<decltype(&Set<&Transform::SetLocalPosition>::Call<"A::INTERNAL_set_localPosition">),
                                 void (*)(MonoObject*, const Vector3f&)>);
    // The kIntPtrField marker is not a function, yet its rows still take self, because the pointer
    // is read from self's field.
    static_assert(
        std::is_same_v<decltype(&Get<&Dial::GetTurn, kIntPtrField>::Call<"A::get_turn">), int (*)(MonoObject*)>);
    static_assert(std::is_same_v<decltype(&Invoke<&Dial::Nudge, kIntPtrField>::Call<"A::INTERNAL_CALL_Nudge">),
                                 void (*)(MonoObject*, const Point&)>);
    // Field rows cross in the same forms.
    static_assert(
        std::is_same_v<decltype(&GetField<&Gearbox::locked, &TheGearbox>::Call<"A::get_locked">), unsigned char (*)()>);
    static_assert(std::is_same_v<decltype(&SetField<&Gearbox::gear, &TheGearbox>::Call<"A::set_gear">), void (*)(int)>);
    static_assert(std::is_same_v<decltype(&GetField<&Gearbox::pivot, &TheGearbox>::Call<"A::INTERNAL_get_pivot">),
                                 void (*)(Point&)>);
    // A field setter takes a struct by const reference, with self first because its Source needs
    // it.
    static_assert(std::is_same_v<decltype(&SetField<&Gearbox::pivot, &GearboxBehind>::Call<"A::INTERNAL_set_pivot">),
                                 void (*)(MonoObject*, const Point&)>);
    static_assert(
        std::is_same_v<decltype(&GetField<&Dial::turn, kIntPtrField>::Call<"A::get_turn">), int (*)(MonoObject*)>);
}

using namespace BindingRowTestsDetail;
using scriptframetest::ScriptFrameFixture;

SUITE(BindingRowTests)
{
    // The main-thread message names what follows the last "::".
    TEST(RowName_MemberIsTheTextAfterTheLastScope)
    {
        struct Case
        {
            const char* name;
            const char* member;
        };
        // The start is worked out at compile time. Here "::" stands at offsets 23 and 24, so the
        // member starts at 25; in kTwice the second scope replaces the first, and in kNoScope the
        // start stays 0.
        constexpr bindings::RowName kPlain("NorvoEngine.Rigidbody2D::get_mass");
        constexpr bindings::RowName kDotted("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_Clear");
        constexpr bindings::RowName kTwice("NorvoEngine.Outer::Inner::set_value");
        constexpr bindings::RowName kNoScope("Bare");
        const Case cases[] = {{kPlain.text + kPlain.MemberStart(), "get_mass"},
                              {kDotted.text + kDotted.MemberStart(), "INTERNAL_CALL_Clear"},
                              {kTwice.text + kTwice.MemberStart(), "set_value"},
                              {kNoScope.text + kNoScope.MemberStart(), "Bare"}};
        // Wrapping one side in std::string makes this a comparison of text rather than of two
        // addresses.
        for (const Case& c : cases)
            CHECK_EQUAL(c.member, std::string(c.name));
    }

    TEST(SourceRows_ConvertBoolsEnumsAndStructsBothWays)
    {
        using GetLocked = bindings::Get<&Gearbox::GetLocked, &TheGearbox>;
        using SetLocked = bindings::Set<&Gearbox::SetLocked, &TheGearbox>;
        using GetGear = bindings::Get<&Gearbox::GetGear, &TheGearbox>;
        using SetGear = bindings::Set<&Gearbox::SetGear, &TheGearbox>;
        using GetPivot = bindings::Get<&Gearbox::GetPivot, &TheGearbox>;
        using SetPivot = bindings::Set<&Gearbox::SetPivot, &TheGearbox>;
        using Shifted = bindings::Invoke<&Gearbox::Shifted, &TheGearbox>;
        using Shift = bindings::Invoke<&Gearbox::Shift, &TheGearbox>;
        Gearbox& gearbox = TheGearbox();
        gearbox = Gearbox();

        // Any nonzero byte counts as true. Writing 2 and reading back 1 shows that the byte is
        // reduced to a bool and not passed through.
        SetLocked::Call<"A::set_locked">(2);
        CHECK(gearbox.locked);
        CHECK_EQUAL(1, int(GetLocked::Call<"A::get_locked">()));
        SetLocked::Call<"A::set_locked">(0);
        CHECK_EQUAL(0, int(GetLocked::Call<"A::get_locked">()));

        SetGear::Call<"A::set_gear">(7);
        CHECK(gearbox.gear == Gear::kHigh);
        CHECK_EQUAL(7, GetGear::Call<"A::get_gear">());

        SetPivot::Call<"A::INTERNAL_set_pivot">(Point{1.5F, -2.0F});
        Point pivot;
        GetPivot::Call<"A::INTERNAL_get_pivot">(pivot);
        CHECK_EQUAL(1.5F, pivot.x);
        CHECK_EQUAL(-2.0F, pivot.y);

        Point shifted;
        // 1.5 + 0.5 * 7 = 5 for x, and y stays -2. These values are exact in binary, so comparing
        // floats for equality holds.
        Shifted::Call<"A::INTERNAL_CALL_Shifted">(0.5F, int(Gear::kHigh), shifted);
        CHECK_EQUAL(5.0F, shifted.x);
        CHECK_EQUAL(-2.0F, shifted.y);
        // No steps in either call, so the byte for force decides: 1 gives true and 0 gives false.
        CHECK_EQUAL(1, int(Shift::Call<"A::Shift">(0, 1)));
        CHECK_EQUAL(0, int(Shift::Call<"A::Shift">(0, 0)));

        // A row names a call with a Source in place, commas and all.
        const bindings::ICallEntry row = NORVO_ICALL_OF("A::get_locked",
                                                        bindings::Get<&Gearbox::GetLocked, &TheGearbox>);
        CHECK(row.function == reinterpret_cast<const void*>(&GetLocked::Call<"A::get_locked">));
    }

    // A field row reads and writes the field itself, converting as the member
    // rows do; a Source may hand a getter a const instance, and a Store
    // writes in place of the assignment.
    TEST(FieldRows_ReadAndWriteTheField_StoreWritesInsteadOfTheAssignment)
    {
        Gearbox& gearbox = TheGearbox();
        gearbox = Gearbox();

        bindings::SetField<&Gearbox::locked, &TheGearbox>::Call<"A::set_locked">(2);
        CHECK(gearbox.locked);
        // Reads through the const Source what the line above wrote through the other one; both
        // lead to the same instance.
        CHECK_EQUAL(1, int(bindings::GetField<&Gearbox::locked, &TheGearboxToRead>::Call<"A::get_locked">()));

        bindings::SetField<&Gearbox::gear, &TheGearbox>::Call<"A::set_gear">(7);
        CHECK(gearbox.gear == Gear::kHigh);
        // The extra parentheses keep the commas of the template arguments from splitting the
        // macro's arguments.
        CHECK_EQUAL(7, (bindings::GetField<&Gearbox::gear, &TheGearbox>::Call<"A::get_gear">()));

        bindings::SetField<&Gearbox::pivot, &TheGearbox>::Call<"A::INTERNAL_set_pivot">(Point{3.0F, -1.0F});
        Point pivot;
        bindings::GetField<&Gearbox::pivot, &TheGearbox>::Call<"A::INTERNAL_get_pivot">(pivot);
        CHECK_EQUAL(3.0F, pivot.x);
        CHECK_EQUAL(-1.0F, pivot.y);

        struct Case
        {
            float written;
            float stored;
        };
        // Two values below the limit and one above it, so both branches of the Store are taken.
        const Case cases[] = {{0.25F, 1.0F}, {-4.0F, 1.0F}, {2.5F, 2.5F}};
        for (const Case& c : cases)
        {
            // The Store is the third template argument. Without it the row would assign 0.25 and
            // -4 unchanged and the check below would fail.
            bindings::SetField<&Gearbox::ratio, &TheGearbox, &StoreAtLeastOne>::Call<"A::set_ratio">(c.written);
            CHECK_EQUAL(c.stored, gearbox.ratio);
            CHECK_EQUAL(c.stored, (bindings::GetField<&Gearbox::ratio, &TheGearbox>::Call<"A::get_ratio">()));
        }
    }

    // A row at a unit takes its call last, so the call's Source stays in the
    // row, commas and all; the unit and the row's line go into the native call.
    TEST(UnitRows_TakeTheCallLast_WithItsSource)
    {
        static constexpr char kUnit[] = "artifacts/generated/common/runtime/RowTestBindings.gen";
        using GetGear = bindings::Get<&Gearbox::GetGear, &TheGearbox>;
        TheGearbox() = Gearbox();
        TheGearbox().gear = Gear::kHigh;

        // Has to stay directly above the row: the + 1 stands for the next line, and anything put
        // between the two would make the expected line wrong.
        constexpr int kRowLine = __LINE__ + 1;
        const bindings::ICallEntry row = NORVO_ICALL_OF_AT("A::get_gear", kUnit, Get<&Gearbox::GetGear, &TheGearbox>);
        CHECK_EQUAL(std::string("A::get_gear"), row.name);
        // Unit and line are template arguments too, so the expected call has to name both to be
        // the same instantiation as the row's.
        CHECK(row.function == reinterpret_cast<const void*>(&GetGear::Call<"A::get_gear", kUnit, kRowLine>));
        // The table keeps the call as an untyped pointer. The type cast back to here has to be the
        // one asserted above for A::get_gear, an int without arguments.
        CHECK_EQUAL(7, reinterpret_cast<int (*)()>(const_cast<void*>(row.function))());
    }

    // The member runs on what the Source fetched for self; the Source's own
    // failure is what the caller sees, and the member is not called.
    TEST_FIXTURE(ScriptFrameFixture, SelfSourceRows_FetchThroughTheSourceAndKeepItsFailure)
    {
        using GetLocked = bindings::Get<&Gearbox::GetLocked, &GearboxBehind>;
        using SetLocked = bindings::Set<&Gearbox::SetLocked, &GearboxBehind>;
        using GetPivot = bindings::Get<&Gearbox::GetPivot, &GearboxBehind>;
        using Shift = bindings::Invoke<&Gearbox::Shift, &GearboxBehind>;
        Gearbox& gearbox = TheGearbox();
        gearbox = Gearbox();
        gearbox.pivot = Point{4.0F, 0.25F};
        // Any script object would do, since GearboxBehind only checks it for null and records it.
        MonoObject* self = String("self");
        // Cleared first, so that finding self here afterwards proves this call's fetch recorded
        // it.
        s_FetchedFor = nullptr;

        SetLocked::Call<"A::set_locked">(self, 1);
        CHECK(gearbox.locked);
        CHECK_EQUAL(self, s_FetchedFor);
        CHECK_EQUAL(1, int(GetLocked::Call<"A::get_locked">(self)));
        Point pivot;
        GetPivot::Call<"A::INTERNAL_get_pivot">(self, pivot);
        CHECK_EQUAL(4.0F, pivot.x);
        CHECK_EQUAL(0.25F, pivot.y);
        CHECK_EQUAL(1, int(Shift::Call<"A::Shift">(self, 2, 0)));

        // The call asks for false, so a lock that is still set shows the setter never ran.
        CHECK_THROW(SetLocked::Call<"A::set_locked">(nullptr, 0), SourceFailure);
        CHECK(gearbox.locked);
        CHECK_THROW(GetLocked::Call<"A::get_locked">(nullptr), SourceFailure);

        // Field rows fetch the same way, and write nothing when it fails.
        using SetPivotField = bindings::SetField<&Gearbox::pivot, &GearboxBehind>;
        using GetLockedField = bindings::GetField<&Gearbox::locked, &GearboxBehind>;
        SetPivotField::Call<"A::INTERNAL_set_pivot">(self, Point{-1.0F, 8.0F});
        CHECK_EQUAL(8.0F, gearbox.pivot.y);
        CHECK_EQUAL(1, int(GetLockedField::Call<"A::get_locked">(self)));
        // An empty Point would have set y to 0; the 8 that remains shows the fetch failed before
        // anything was written.
        CHECK_THROW(SetPivotField::Call<"A::INTERNAL_set_pivot">(nullptr, Point{}), SourceFailure);
        CHECK_EQUAL(8.0F, gearbox.pivot.y);
        CHECK_THROW(GetLockedField::Call<"A::get_locked">(nullptr), SourceFailure);
    }

    TEST_FIXTURE(ScriptFrameFixture, SelfRows_ReachTheInstanceBehindTheScriptObject)
    {
        Norvo::GameObject& parent = CreateGameObject("RowParent", "Transform", nullptr);
        Norvo::GameObject& child = CreateGameObject("RowChild", "Transform", nullptr);
        Transform& childTransform = *static_cast<Transform*>(child.QueryComponentTransform());
        // Gives get_parent something to return; the row then has to turn that native Transform
        // into its script object.
        childTransform.SetParent(static_cast<Transform*>(parent.QueryComponentTransform()));
        MonoObject* self = Scripting::ScriptingWrapperFor(&childTransform);

        using SetPosition = bindings::Set<&Transform::SetLocalPosition>;
        using GetPosition = bindings::Get<&Transform::GetLocalPosition>;
        using GetParent = bindings::Get<&Transform::GetParent>;
        SetPosition::Call<"A::INTERNAL_set_localPosition">(self, Vector3f(1.0F, 2.0F, 3.0F));
        CHECK(childTransform.GetLocalPosition() == Vector3f(1.0F, 2.0F, 3.0F));
        Vector3f position;
        GetPosition::Call<"A::INTERNAL_get_localPosition">(self, position);
        CHECK(position == Vector3f(1.0F, 2.0F, 3.0F));
        // Compares script objects by identity, so the row must return the very object that
        // ScriptingWrapperFor gives for the parent's Transform.
        CHECK_EQUAL(Scripting::ScriptingWrapperFor(parent.QueryComponentTransform()), GetParent::Call<"A::get_parent">(self));

        DestroyObjectHighLevel(&child);
        DestroyObjectHighLevel(&parent);
    }

    TEST_FIXTURE(ScriptFrameFixture, PointerFieldRows_ReachTheObjectInSelfsField)
    {
        // A class of the engine's script assembly that has a native pointer field. Its usual
        // content doesn't matter, because the rows read the field as the class of their member,
        // here Dial.
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine.Rendering",
                                                     "CommandBuffer");
        // REQUIRE ends the test on failure, so no object is made from a null class.
        REQUIRE CHECK(klass != nullptr);
        MonoObject* self = scripting_object_new(klass);
        // Lives on the stack while self only borrows its address, which is why the field is
        // emptied before the test ends.
        Dial dial;
        *Scripting::IntPtrFieldSlot(self) = &dial;

        bindings::Set<&Dial::SetTurn, bindings::kIntPtrField>::Call<"A::set_turn">(self, 3);
        // 3 from the setter plus int(2 + 5) makes the 10 that is checked next.
        bindings::Invoke<&Dial::Nudge, bindings::kIntPtrField>::Call<"A::INTERNAL_CALL_Nudge">(self, Point{2.0F, 5.0F});
        CHECK_EQUAL(10, dial.turn);
        CHECK_EQUAL(10, (bindings::Get<&Dial::GetTurn, bindings::kIntPtrField>::Call<"A::get_turn">(self)));
        bindings::SetField<&Dial::turn, bindings::kIntPtrField>::Call<"A::set_turn">(self, -6);
        CHECK_EQUAL(-6, dial.turn);
        CHECK_EQUAL(-6, (bindings::GetField<&Dial::turn, bindings::kIntPtrField>::Call<"A::get_turn">(self)));

        // The finalizer of the script object must not release the dial.
        *Scripting::IntPtrFieldSlot(self) = nullptr;
    }
}
