using System.Runtime.CompilerServices;

namespace NorvoEngine
{
    // The script math library in floats; any thread, except the SmoothDamp
    // overloads that read the frame's delta time (main thread).
    public struct Mathf
    {
        public const float PI = (float)System.Math.PI;
        public const float Infinity = float.PositiveInfinity;
        public const float NegativeInfinity = float.NegativeInfinity;
        public const float Deg2Rad = 0.017453292f;
        public const float Rad2Deg = 57.29578f;
        // The smallest positive float, a denormal.
        public const float Epsilon = float.Epsilon;

        public static float Sin(float f) { return (float)System.Math.Sin(f); }
        public static float Cos(float f) { return (float)System.Math.Cos(f); }
        public static float Tan(float f) { return (float)System.Math.Tan(f); }
        public static float Asin(float f) { return (float)System.Math.Asin(f); }
        public static float Acos(float f) { return (float)System.Math.Acos(f); }
        public static float Atan(float f) { return (float)System.Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)System.Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)System.Math.Sqrt(f); }
        public static float Abs(float f) { return System.Math.Abs(f); }
        public static int Abs(int value) { return System.Math.Abs(value); }
        public static float Pow(float f, float p) { return (float)System.Math.Pow(f, p); }
        public static float Exp(float power) { return (float)System.Math.Exp(power); }
        public static float Log(float f, float p) { return (float)System.Math.Log(f, p); }
        public static float Log(float f) { return (float)System.Math.Log(f); }
        public static float Log10(float f) { return (float)System.Math.Log10(f); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        // 0 when there is no value.
        public static float Min(params float[] values)
        {
            if (values.Length == 0)
                return 0;
            float least = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] < least)
                    least = values[i];
            return least;
        }
        public static int Min(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int least = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] < least)
                    least = values[i];
            return least;
        }

        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }
        public static float Max(params float[] values)
        {
            if (values.Length == 0)
                return 0;
            float greatest = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] > greatest)
                    greatest = values[i];
            return greatest;
        }
        public static int Max(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int greatest = values[0];
            for (int i = 1; i < values.Length; i++)
                if (values[i] > greatest)
                    greatest = values[i];
            return greatest;
        }

        // Round to the nearest, halves to the even neighbour.
        public static float Round(float f) { return (float)System.Math.Round(f); }
        public static float Floor(float f) { return (float)System.Math.Floor(f); }
        public static float Ceil(float f) { return (float)System.Math.Ceiling(f); }
        public static int RoundToInt(float f) { return (int)System.Math.Round(f); }
        public static int FloorToInt(float f) { return (int)System.Math.Floor(f); }
        public static int CeilToInt(float f) { return (int)System.Math.Ceiling(f); }

        // 1 for zero.
        public static float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            return value > max ? max : value;
        }
        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            return value > max ? max : value;
        }
        public static float Clamp01(float value) { return Clamp(value, 0, 1); }

        public static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
        public static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

        // Where value lies between a and b, from 0 to 1; 0 when a equals b.
        public static float InverseLerp(float a, float b, float value)
        {
            return a != b ? Clamp01((value - a) / (b - a)) : 0;
        }

        public static float MoveTowards(float current, float target, float maxDelta)
        {
            if (Abs(target - current) <= maxDelta)
                return target;
            return current + Sign(target - current) * maxDelta;
        }

        // An ease in and out from `from` to `to` over t from 0 to 1: 3t^2 - 2t^3.
        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = t * t * (3.0f - 2.0f * t);
            return to * t + from * (1.0f - t);
        }

        // t wrapped into 0 up to length.
        public static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0, length); }

        // t going up to length and back down, again and again.
        public static float PingPong(float t, float length)
        {
            t = Repeat(t, length * 2.0f);
            return length - Abs(t - length);
        }

        // Equal within a millionth of the larger magnitude, or within eight
        // of the smallest floats near zero.
        public static bool Approximately(float a, float b)
        {
            return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8);
        }

        // The shortest turn from current to target in degrees, -180 to 180.
        public static float DeltaAngle(float current, float target)
        {
            float delta = Repeat(target - current, 360.0f);
            return delta > 180.0f ? delta - 360.0f : delta;
        }

        public static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

        public static float MoveTowardsAngle(float current, float target, float maxDelta)
        {
            float delta = DeltaAngle(current, target);
            if (-maxDelta < delta && delta < maxDelta)
                return target;
            return MoveTowards(current, current + delta, maxDelta);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, Infinity, Time.deltaTime);
        }
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        // A critically damped spring towards target that takes about
        // smoothTime to get there, never faster than maxSpeed and never past
        // it; the exponential decay is its cubic approximation.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime,
                                       float maxSpeed, float deltaTime)
        {
            smoothTime = Max(0.0001f, smoothTime);
            float omega = 2.0f / smoothTime;
            float x = omega * deltaTime;
            float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
            float maxChange = maxSpeed * smoothTime;
            float change = Clamp(current - target, -maxChange, maxChange);
            float goal = current - change;
            float pull = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * pull) * decay;
            float output = goal + (change + pull) * decay;
            if (target - current > 0.0f == output > target)
            {
                output = target;
                currentVelocity = 0;
            }
            return output;
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, Infinity, Time.deltaTime);
        }
        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime,
                                            float maxSpeed)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }
        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime,
                                            float maxSpeed, float deltaTime)
        {
            target = current + DeltaAngle(current, target);
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ushort FloatToHalf(float val);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float HalfToFloat(ushort val);
    }
}
