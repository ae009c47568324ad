/*
 * Checks path lookups, path building and name search on a small tree in which several names occur
 * twice. The repeated names are the point: they show which match wins, and that a lookup backs out
 * of a dead end. Some tests add more objects or deactivate a few, because absolute lookups depend
 * on what is active and on what is a root. The depth test builds its own long chain instead.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Graphics/TransformTestFixture.h"

using namespace transformtest;

namespace
{
    // root "r" with children a (with b), c, and a second "a" with its own b
    // and a; everything active.
    struct PathFixture : HierarchyFixture
    {
        // Only the second a leads to deep, so a path such as "a/b/deep" fails below the first a
        // and has to be tried again.
        PathFixture()
        {
            r = NewActiveTransform("r");
            a = NewActiveTransform("a", r);
            b = NewActiveTransform("b", a);
            c = NewActiveTransform("c", r);
            secondA = NewActiveTransform("a", r);
            secondB = NewActiveTransform("b", secondA);
            deep = NewActiveTransform("deep", secondB);
        }

        Transform* r;
        Transform* a;
        Transform* b;
        Transform* c;
        Transform* secondA;
        Transform* secondB;
        Transform* deep;
    };
}

SUITE(TransformPathsTests)
{
    TEST_FIXTURE(PathFixture, FindRelativeTransformWithPath_ResolvesNamesDotsAndSlashes)
    {
        // A second object named b, this time a root, so that "a//b" can be told apart from "a/b"
        // by its result.
        Transform* rootB = NewActiveTransform("b");
        struct Case
        {
            Transform* from;
            const char* path;
            Transform* expected;
        };
        // The component before a doubled slash must still match. From r, "a//a" finds child a but
        // there is no root a; from b, "a//r/c" fails at once because b has no child a, though
        // "/r/c" alone would resolve. A single dot is an ordinary name, and case matters.
        const Case cases[] = {
            {r, "a/b", b},
            {r, "a/", a},
            {r, "", r},
            {b, "..", a},
            {r, "..", nullptr},
            {a, "../c", c},
            {b, "../../c", c},
            {r, "../c", nullptr},
            // A doubled slash starts an absolute path: the root b, not a's child.
            {r, "a//b", rootB},
            {r, "a//a", nullptr},
            {b, "a//r/c", nullptr},
            {a, "b//r/c", c},
            // Between two siblings named a, the one that has the rest wins.
            {r, "a/b/deep", deep},
            {r, "a/x", nullptr},
            {r, "c/", c},
            {r, "A/b", nullptr},
            {r, "ab", nullptr},
            {r, "./a", nullptr},
            {r, "/r/c", c},
        };
        for (const Case& test : cases)
            CHECK(FindRelativeTransformWithPath(*test.from, test.path, false) == test.expected);
    }

    TEST_FIXTURE(PathFixture, FindActiveTransformWithPath_StartsAtActiveGameObjects)
    {
        // Shares its name with the root r but has a parent, so a path with a leading slash must
        // pass over it.
        Transform* otherR = NewActiveTransform("r", c);
        Transform* rx = NewActiveTransform("rx");
        Transform* underRx = NewActiveTransform("c", rx);
        struct Case
        {
            const char* path;
            Transform* expected;
        };
        // For "/rx/c" the root r matches the first letter only, and accepting that would lose the
        // object rx. A trailing slash as in "/r/" still gives r.
        const Case cases[] = {
            {"/r/c", c},
            {"/r", r},
            {"/r/", r},
            {"r/a/b", b},
            // The first component names a whole game object.
            {"/rx/c", underRx},
            {"/", nullptr},
            {"", nullptr},
            {"/nothing", nullptr},
        };
        for (const Case& test : cases)
            CHECK(FindActiveTransformWithPath(test.path) == test.expected);
        // A non-root game object named r matches a relative path only, and
        // tagged game objects are tried first.
        CHECK(FindActiveTransformWithPath("r") == r);
        // Having a tag is enough to put this object ahead of the root r in a lookup without a
        // leading slash.
        otherR->GetGameObjectPtr()->SetTag(1);
        CHECK(FindActiveTransformWithPath("r") == otherR);
        // The tagged object is still tried first here, but it is not a root, so the search moves
        // on to the active list.
        CHECK(FindActiveTransformWithPath("/r") == r);
    }

    TEST_FIXTURE(PathFixture, ActivePaths_FilterOnlyTheFirstLevel)
    {
        // With both children named a inactive, nothing on the first level below r passes the
        // filter.
        GameObjectOf(a).Deactivate(Norvo::kDeactivateNormal);
        GameObjectOf(secondA).Deactivate(Norvo::kDeactivateNormal);
        CHECK(FindActiveTransformWithPath("/r/a") == nullptr);
        CHECK(FindActiveTransformWithPath("/r/a/b") == nullptr);
        // The same path resolves once the filter is off, and to the first a.
        CHECK(FindRelativeTransformWithPath(*r, "a/b", false) == b);

        // From here the second a is active while its child b is not, which separates the first
        // level from the deeper ones.
        GameObjectOf(secondA).Activate();
        GameObjectOf(secondB).Deactivate(Norvo::kDeactivateNormal);
        // Deeper levels are not filtered.
        CHECK(FindActiveTransformWithPath("/r/a/b/deep") == deep);
        // The inactive first a is skipped, and the b below the second a is returned although it is
        // inactive itself.
        CHECK(FindRelativeTransformWithPath(*r, "a/b", true) == secondB);
    }

    TEST_FIXTURE(HierarchyFixture, FindRelativeTransformWithPath_GivesUpBeyond2000Levels)
    {
        std::vector<Transform*> chain{NewTransform("top")};
        // Gives chain[0] to chain[2001], one transform more than the limit allows to reach. The
        // later null therefore comes from the depth limit and not from a missing child.
        for (int i = 0; i < 2001; ++i)
            chain.push_back(NewTransform("x", chain.back()));
        std::string path = "x";
        for (int i = 1; i < 2000; ++i)
            path += "/x";
        // The path has 2000 components. Each takes one nested call, and the last returns its child
        // without another one, so the count ends exactly at the limit.
        CHECK(FindRelativeTransformWithPath(*chain.front(), path.c_str(), false) == chain[2000]);
        path += "/x";
        // Component 2001 would need call 2001, which gives up.
        CHECK(FindRelativeTransformWithPath(*chain.front(), path.c_str(), false) == nullptr);
        // The depth is counted per lookup, not left behind.
        CHECK(FindRelativeTransformWithPath(*chain.front(), "x/x", false) == chain[2]);
    }

    // The name of the root argument is left out of the result, while a null root includes the
    // topmost transform's name.
    TEST_FIXTURE(PathFixture, CalculateTransformPath_NamesTheTransformsBelowTheRoot)
    {
        CHECK_EQUAL("", CalculateTransformPath(*b, b));
        CHECK_EQUAL("b", CalculateTransformPath(*b, a));
        CHECK_EQUAL("a/b", CalculateTransformPath(*b, r));
        CHECK_EQUAL("r/a/b", CalculateTransformPath(*b, nullptr));
        // Not an ancestor: from the topmost one.
        CHECK_EQUAL("r/a/b", CalculateTransformPath(*b, c));
        // A path leads back to its transform only if no earlier sibling resolves it first. It
        // works for deep, but the path of the second b is also "a/b" and would find the first one.
        CHECK(FindRelativeTransformWithPath(*r, CalculateTransformPath(*deep, r).c_str(), false) == deep);

        std::string path;
        AppendTransformPath(path, "a");
        AppendTransformPath(path, "b");
        CHECK_EQUAL("a/b", path);
        // Uses the other overload, starting from a path that is not empty.
        NorvoStr norvoPath("r");
        AppendTransformPath(norvoPath, "c");
        CHECK_EQUAL("r/c", norvoPath);
    }

    // The first b found from r is the one below the first a, since that whole branch is visited
    // before the second a. For deep the search has to exhaust a and c first.
    TEST_FIXTURE(PathFixture, FindTransformWithName_SearchesPreOrder)
    {
        CHECK(FindTransformWithName(r, "r") == r);
        CHECK(FindTransformWithName(r, "b") == b);
        CHECK(FindTransformWithName(secondA, "b") == secondB);
        CHECK(FindTransformWithName(r, "deep") == deep);
        // c is a sibling of a and not below it, so it lies outside the searched subtree.
        CHECK(FindTransformWithName(a, "c") == nullptr);
        CHECK(FindTransformWithName(nullptr, "r") == nullptr);
    }
}
