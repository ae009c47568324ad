/*
 * Checks that quit requests made through PlayerInput and through the input manager meet in one
 * flag, that the text field state is read from the manager, and that the calls still work when the
 * context holds no manager.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Input/InputTestFixture.h"

SUITE(PlayerInputTests)
{
    TEST_FIXTURE(InputTestFixture, QuitRequests_ReachTheInputManagerAndComeBackFromIt)
    {
        PlayerInput::SetShouldQuit(true);
        CHECK(input->ShouldQuit());
        CHECK(PlayerInput::GetShouldQuit());
        PlayerInput::SetShouldQuit(false);
        CHECK(!input->ShouldQuit());
        CHECK(!PlayerInput::GetShouldQuit());

        // A script's quit is the input manager's own flag.
        input->QuitApplication();
        CHECK(PlayerInput::GetShouldQuit());
        // Cleared here so that the next check starts without a pending quit.
        PlayerInput::SetShouldQuit(false);

        // And so is its cancel of the player's own quit (a signal's, the
        // shutdown's): one flag, no copy left set.
        PlayerInput::SetShouldQuit(true);
        input->CancelQuitApplication();
        CHECK(!PlayerInput::GetShouldQuit());
    }

    TEST_FIXTURE(InputTestFixture, FrameCalls_RunTheInputManager)
    {
        input->SetTextFieldInput(true);
        CHECK(PlayerInput::GetTextFieldInput());
        input->SetTextFieldInput(false);
        CHECK(!PlayerInput::GetTextFieldInput());
    }

    TEST(WithoutAnInputManager_OnlyTheRequestIsKept)
    {
        const ManagerContext::Slot slot = ManagerContext::kInputManager;
        // The context slot is shared with the other tests, so the manager is put back at the end.
        // A failed CHECK does not leave the test, so the restore is still reached.
        Object* saved = GetManagerPtrFromContext(slot);
        SetManagerPtrInContext(slot, nullptr);
        PlayerInput::ProcessInput();
        PlayerInput::InputEndFrame();
        CHECK_EQUAL(0.0f, PlayerInput::GetMousePositionX());
        PlayerInput::SetShouldQuit(true);
        CHECK(PlayerInput::GetShouldQuit());
        PlayerInput::SetShouldQuit(false);
        CHECK(!PlayerInput::GetShouldQuit());
        SetManagerPtrInContext(slot, saved);
    }
}
