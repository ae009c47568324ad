#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Animation/CharacterTestFixture.h"

SUITE(AnimatorUtilityTests)
{
    TEST_FIXTURE(CharacterTestFixture, Deoptimize_SkipsANodeWhoseParentPathIsNotInTheTable)
    {
        MakeCharacter();
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        // Without "b2" and "b2/b2_1" nothing below them has a parent to go under.
        Avatar::TOSMap tos = m_Avatar->GetTOS();
        for (Avatar::TOSMap::iterator it = tos.begin(); it != tos.end();)
        {
            const std::string path = it->second.c_str();
            it = path == "b2" || path == "b2/b2_1" ? tos.erase(it) : std::next(it);
        }
        m_Avatar->SetAsset(m_Avatar->GetAsset(), tos);
        DeoptimizeTransformHierarchy(*m_Root);
        Transform& rootTr = *m_Root->GetTransformPtr();
        CHECK(FindRelativeTransformWithPath(rootTr, "b1/b1_2/b1_2_1/tobeStrip1", false) != nullptr);
        CHECK(FindRelativeTransformWithPath(rootTr, "b2", false) == nullptr);
        CHECK(FindRelativeTransformWithPath(rootTr, "b2/b2_1/b2_1_1", false) == nullptr);
        // The flattened smr2 stays where optimisation left it.
        CHECK(FindRelativeTransformWithPath(rootTr, "smr2", false) != nullptr);
    }

    TEST_FIXTURE(CharacterTestFixture, EachDirectionRunsOnlyFromItsOwnState)
    {
        MakeCharacter();
        Transform& rootTr = *m_Root->GetTransformPtr();
        DeoptimizeTransformHierarchy(*m_Root);
        CHECK_EQUAL(18, GetAllChildrenCount(rootTr));
        OptimizeTransformHierarchy(*m_Root, nullptr, 0);
        REQUIRE CHECK_EQUAL(4, GetAllChildrenCount(rootTr));
        const NorvoStr paths[1] = {NorvoStr("b1")};
        OptimizeTransformHierarchy(*m_Root, paths, 1);
        CHECK_EQUAL(4, GetAllChildrenCount(rootTr));

        // Without an avatar neither direction does anything.
        Animator& animator = *static_cast<Animator*>(m_Root->QueryComponentImplementation(Animator::kClassID));
        animator.SetAvatar(nullptr);
        DeoptimizeTransformHierarchy(*m_Root);
        CHECK_EQUAL(4, GetAllChildrenCount(rootTr));
        CHECK(!animator.GetHasTransformHierarchy());
    }
}
