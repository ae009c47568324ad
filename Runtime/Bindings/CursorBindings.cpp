// The internal calls of NorvoEngine.Cursor: the cursor image goes to the
// cursor layer, visibility and locking to the screen manager.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "PlatformDependent/OSX/Cursors.h"

using namespace bindings;

namespace
{
    // A null or destroyed texture restores the default cursor.
    void Cursor_CUSTOM_INTERNAL_CALL_SetCursor(MonoObject* texture, Vector2f* hotspot, int mode)
    {
        CheckMainThread("SetCursor");
        // The hotspot comes by address and is read at once, so it must not be null. The mode is
        // passed on as the script gave it.
        Cursors::SetCursor(NativeOf<Object>(texture), *hotspot, mode);
    }

    unsigned char Cursor_Get_Custom_PropVisible()
    {
        CheckMainThread("get_visible");
        ScreenManager* screen = GetScreenManagerPtr();
        // Without a screen manager the cursor counts as visible.
        return ToBool(screen == nullptr || screen->GetShowCursor());
    }

    void Cursor_Set_Custom_PropVisible(unsigned char visible)
    {
        CheckMainThread("set_visible");
        // Without a screen manager the request is dropped, and a later get_visible still answers
        // true.
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetShowCursor(visible != 0);
    }

    int Cursor_Get_Custom_PropLockState()
    {
        CheckMainThread("get_lockState");
        ScreenManager* screen = GetScreenManagerPtr();
        // Reports the manager's own state, which need not be the mode last requested. Without a
        // manager the answer is 0.
        return screen != nullptr ? screen->GetLockCursor() : 0;
    }

    void Cursor_Set_Custom_PropLockState(int mode)
    {
        CheckMainThread("set_lockState");
        // A request, not an assignment: the manager decides what becomes of it. The number is
        // passed on without a range check here.
        if (ScreenManager* screen = GetScreenManagerPtr())
            screen->SetLockCursor(mode);
    }
}

void ExportCursorBindings()
{
    // The table is local to this function and is handed over whole. Each name must match the
    // managed declaration exactly, or the runtime finds no function for it.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Cursor::INTERNAL_CALL_SetCursor", Cursor_CUSTOM_INTERNAL_CALL_SetCursor),
        NORVO_ICALL("NorvoEngine.Cursor::get_visible", Cursor_Get_Custom_PropVisible),
        NORVO_ICALL("NorvoEngine.Cursor::set_visible", Cursor_Set_Custom_PropVisible),
        NORVO_ICALL("NorvoEngine.Cursor::get_lockState", Cursor_Get_Custom_PropLockState),
        NORVO_ICALL("NorvoEngine.Cursor::set_lockState", Cursor_Set_Custom_PropLockState),
    };
    bindings::RegisterICalls(calls);
}
