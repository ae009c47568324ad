/*
 * Checks the input event type and the queue that carries it. The first suite covers resetting,
 * ownership of command strings, key clean-up and the debug text; the second covers filtering,
 * order, removal and the lookup by display. Queue tests use a local GUIEventManager and mark
 * events through clickCount to tell them apart, except for the last one, which works on the shared
 * manager and so has to leave it as it was.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Misc/InputEvent.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <string>

namespace
{
    InputEvent MakeEvent(int type, int display = 0)
    {
        InputEvent event;
        event.Init(display);
        // Set after Init, which would turn the type back into kIgnore.
        event.type = type;
        return event;
    }

    InputEvent KeyEvent(int keycode, std::uint16_t character, int modifiers)
    {
        InputEvent event = MakeEvent(InputEvent::kKeyDown);
        event.keycode = std::uint16_t(keycode);
        event.character = character;
        event.modifiers = modifiers;
        return event;
    }

    // Returns what Debug logs, by capturing the log for the length of the call.
    std::string DebugText(const InputEvent& event)
    {
        logtest::LogCapture capture;
        event.Debug();
        return capture.Text();
    }
}

SUITE(InputEventTests)
{
    TEST(Init_MakesAnIgnoredEventForTheDisplay)
    {
        // Starts from an event with a string and a click count, so that the checks can see Init
        // clear both.
        InputEvent event = InputEvent::CommandStringEvent("Copy", true);
        event.clickCount = 2;
        event.Init(3);
        CHECK_EQUAL(int(InputEvent::kIgnore), event.type);
        CHECK_EQUAL(3, event.displayIndex);
        CHECK_EQUAL(0, event.clickCount);
        CHECK(event.commandString == nullptr);
    }

    TEST(CommandStrings_AreOwnedCopiedAndFreedByEveryCopyAndAssignment)
    {
        char text[] = "SelectAll";
        InputEvent validate = InputEvent::CommandStringEvent(text, false);
        // Changing the buffer afterwards shows that the event holds its own copy: it still reads
        // "SelectAll".
        text[0] = 'X';
        CHECK_EQUAL(int(InputEvent::kValidateCommand), validate.type);
        CHECK_EQUAL("SelectAll", validate.commandString);
        CHECK_EQUAL(int(InputEvent::kExecuteCommand), InputEvent::CommandStringEvent("Paste", true).type);

        // One with a string over one with a string, over one without, and back.
        InputEvent target = InputEvent::CommandStringEvent("Old", true);
        target = validate;
        // Different pointers with equal text mean a real copy; a shared pointer would be freed
        // twice.
        CHECK(target.commandString != validate.commandString);
        CHECK_EQUAL("SelectAll", target.commandString);
        InputEvent plain = MakeEvent(InputEvent::kMouseDown);
        target = plain;
        // Assigning an event without a string must also drop the string the target had.
        CHECK(target.commandString == nullptr);
        plain = validate;
        InputEvent copy(plain);
        CHECK(copy.commandString != plain.commandString);
        CHECK_EQUAL("SelectAll", copy.commandString);
        // Self-assignment: freeing the old string before copying it would lose the text.
        copy = copy;
        CHECK_EQUAL("SelectAll", copy.commandString);
    }

    TEST(SanitizeKeyEvent_NormalisesKeysBeforeQueueing)
    {
        // Each row gives a key, its character and modifiers, then what should remain. Character 13
        // becomes 10, while control with 'a', and the characters 8, 127 and 0xF700, end up as 0.
        // The function flag goes when a character remains, as for '.' with 266, and is added for
        // keys such as 8, 273 and 296. Key 277 keeps its flag as given, and 297 with 'x' gains
        // none.
        const struct
        {
            int keycode;
            std::uint16_t character;
            int modifiers;
            std::uint16_t expectedCharacter;
            int expectedModifiers;
        } kCases[] = {
            {277, 0, InputEvent::kFunctionKey, 0, InputEvent::kFunctionKey},
            {277, 0, 0, 0, 0},
            {266, '.', InputEvent::kFunctionKey | InputEvent::kNumeric, '.', InputEvent::kNumeric},
            {97, 'a', InputEvent::kControl, 0, InputEvent::kControl},
            {13, 13, 0, 10, 0},
            {271, 13, InputEvent::kFunctionKey, 10, 0},
            {8, 8, 0, 0, InputEvent::kFunctionKey},
            {127, 127, 0, 0, InputEvent::kFunctionKey},
            {273, 0xF700, 0, 0, InputEvent::kFunctionKey},
            {296, 0, 0, 0, InputEvent::kFunctionKey},
            {297, 'x', 0, 'x', 0},
        };
        for (const auto& test : kCases)
        {
            InputEvent event = KeyEvent(test.keycode, test.character, test.modifiers);
            SanitizeKeyEvent(event);
            CHECK_EQUAL(test.expectedCharacter, event.character);
            CHECK_EQUAL(test.expectedModifiers, event.modifiers);
            // The key code itself must come through unchanged in each case.
            CHECK_EQUAL(test.keycode, int(event.keycode));
        }
    }

    TEST(Debug_PrintsTheEventsKindPositionKeyAndModifiers)
    {
        CHECK_EQUAL("Event: kKeyDown for display 0\n  character: 'a'\n  keycode: '97'\n  Mod: shift \n",
                    DebugText(KeyEvent(97, 'a', InputEvent::kShift)));

        // 0xF700 is 63232 in decimal; the debug text shows it as a code, not as a quoted
        // character. Two modifiers are listed one after the other.
        InputEvent key = KeyEvent(273, 0xF700, InputEvent::kFunctionKey | InputEvent::kControl);
        key.type = InputEvent::kKeyUp;
        CHECK_EQUAL("Event: kKeyUp for display 0\n  character: code 63232\n  keycode: '273'\n  Mod: ctrl fkey \n",
                    DebugText(key));

        // A mouse event prints its position, delta, button and click count in place of the key
        // lines, with six decimals, so 1.5 reads 1.500000.
        InputEvent mouse = MakeEvent(InputEvent::kMouseDrag, 2);
        mouse.mousePosition = Vector2f(1.5f, 2.0f);
        mouse.button = 1;
        mouse.clickCount = 2;
        CHECK_EQUAL("Event: kMouseDrag for display 2\n  Pos (1.500000, 2.000000) \t   Delta: (0.000000, 0.000000)\n"
                    "  Button: 1  Click count: 2  Mod: none \n",
                    DebugText(mouse));

        // Type 16 has no name to print, while 15 does; neither adds key or mouse lines.
        CHECK_EQUAL("Event: <unknown> for display 0\n  Mod: none \n", DebugText(MakeEvent(16)));
        CHECK_EQUAL("Event: kContextClick for display 0\n  Mod: none \n", DebugText(MakeEvent(15)));
    }
}

SUITE(GUIEventManagerTests)
{
    TEST(QueueEvent_DropsIgnoredAndUnnamedEvents)
    {
        GUIEventManager queue;
        // The counts add up over one queue: 11 and 16 leave it empty, then 15, 0 and 12 bring it
        // to 1, 2 and 3.
        const struct
        {
            int type;
            size_t count;
        } kCases[] = {{11, 0}, {16, 0}, {15, 1}, {0, 2}, {12, 3}};
        for (const auto& test : kCases)
        {
            queue.QueueEvent(MakeEvent(test.type));
            CHECK_EQUAL(test.count, queue.GetEventCount());
        }
    }

    TEST(Queue_KeepsArrivalOrderThroughPopsAndRemovals)
    {
        GUIEventManager queue;
        for (int click = 1; click <= 4; ++click)
        {
            // Events carry a command string here, so moving and removing them in the queue also
            // exercises the string's copying.
            InputEvent event = InputEvent::CommandStringEvent("Cut", true);
            event.clickCount = click;
            queue.QueueEvent(event);
        }
        // Takes out the event with click count 2, leaving 1, 3 and 4, so index 1 now holds 3.
        queue.RemoveEventAtIndex(1);
        CHECK_EQUAL(3, queue.GetEventAtIndex(1).clickCount);

        // Starts with a string of its own, which the pop has to replace with "Cut".
        InputEvent out = InputEvent::CommandStringEvent("Previous", false);
        CHECK(queue.PopEvent(out));
        CHECK_EQUAL(1, out.clickCount);
        CHECK_EQUAL("Cut", out.commandString);
        CHECK(queue.PopEvent(out));
        CHECK_EQUAL(3, out.clickCount);

        // One event, the fourth, is still queued at this point, so the clear has something to
        // remove.
        queue.ClearEvents();
        // A marker value: it must survive the failed pop, which leaves its output alone.
        out.clickCount = 99;
        CHECK(!queue.PopEvent(out));
        CHECK_EQUAL(99, out.clickCount);
    }

    TEST(GetLastEventForDisplay_FindsTheNewestForThatDisplay)
    {
        GUIEventManager queue;
        // Display 0 gets the first and third events, display 1 the second. The newest for them are
        // therefore numbers 2 and 1, and display 2 has none.
        const int kDisplays[] = {0, 1, 0};
        for (int i = 0; i < 3; ++i)
        {
            InputEvent event = MakeEvent(InputEvent::kMouseMove, kDisplays[i]);
            event.clickCount = i;
            queue.QueueEvent(event);
        }
        const InputEvent* last = queue.GetLastEventForDisplay(0);
        CHECK(last != nullptr && last->clickCount == 2);
        last = queue.GetLastEventForDisplay(1);
        CHECK(last != nullptr && last->clickCount == 1);
        CHECK(queue.GetLastEventForDisplay(2) == nullptr);
    }

    TEST(GetGUIEventManager_ExistsFromRuntimeStart)
    {
        GUIEventManager& queue = GetGUIEventManager();
        // The shared queue may already hold events, so the check is relative to the count found
        // here.
        const size_t before = queue.GetEventCount();
        queue.QueueEvent(MakeEvent(InputEvent::kRepaint));
        CHECK_EQUAL(before + 1, queue.GetEventCount());
        // Removes the event just added, which is the last one, so that other tests find the queue
        // unchanged.
        queue.RemoveEventAtIndex(queue.GetEventCount() - 1);
    }
}
