// The internal calls of RectTransformUtility. Missing objects pass null:
// the utilities answer "no" or give the input back for them.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransformUtility.h"

using namespace bindings;

namespace
{
    // The point comes by address and is read without a test, so the caller must supply one. The
    // rect and camera go through NativeOf, which yields null for a missing object where the canvas
    // calls would raise.
    unsigned char RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(MonoObject* rect,
                                                                                         const Vector2f* screenPoint,
                                                                                         MonoObject* camera)
    {
        CheckMainThread("INTERNAL_CALL_RectangleContainsScreenPoint", UISite(__LINE__));
        // ToBool turns the answer into the single byte that the script side expects as its
        // boolean.
        return ToBool(UI::PointInRectangle(*screenPoint, NativeOf<UI::RectTransform>(rect), NativeOf<Camera>(camera)));
    }
    // The adjusted point is a struct, so it goes out through a pointer to storage the caller owns.
    // That storage is written only after the thread check has passed and the utility has returned.
    void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, MonoObject* transform,
                                                                    MonoObject* canvas, Vector2f* result)
    {
        CheckMainThread("INTERNAL_CALL_PixelAdjustPoint", UISite(__LINE__));
        *result = UI::PixelAdjustPoint(*point, NativeOf<Transform>(transform), NativeOf<UI::Canvas>(canvas));
    }
    // Takes no input rectangle: the rect transform supplies it, and the canvas supplies the
    // setting to adjust for. Either may be missing.
    void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect(MonoObject* rect, MonoObject* canvas, Rectf* result)
    {
        CheckMainThread("INTERNAL_CALL_PixelAdjustRect", UISite(__LINE__));
        *result = UI::PixelAdjustRect(NativeOf<UI::RectTransform>(rect), NativeOf<UI::Canvas>(canvas));
    }

    // All three rows are hand-written, since these are static functions with no instance for Get
    // or Invoke to resolve.
    const ICallEntry kRectTransformUtilityCalls[] = {
        NORVO_ICALL("NorvoEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                    RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint),
        NORVO_ICALL("NorvoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                    RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint),
        NORVO_ICALL("NorvoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect",
                    RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustRect),
    };
}

// Makes the three utilities callable; the tests expect this exact count.
void ExportRectTransformUtilBindings()
{
    RegisterICalls(kRectTransformUtilityCalls);
}
