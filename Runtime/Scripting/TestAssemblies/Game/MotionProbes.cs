using System;
using NorvoEngine;

// The Motion queries a script makes of a clip.
public static class MotionProbe
{
    public static string Describe(Motion motion)
    {
        Vector3 speed = motion.averageSpeed;
        return "looping:" + motion.isLooping + " legacy:" + motion.legacy + " human:" + motion.isHumanMotion +
               " duration:" + (int)Math.Round(motion.averageDuration * 1000.0f) +
               " apparent:" + (int)Math.Round(motion.apparentSpeed * 1000.0f) +
               " angular:" + (int)Math.Round(motion.averageAngularSpeed * 1000.0f) +
               " speed:" + (int)Math.Round(speed.x * 1000.0f) + "," + (int)Math.Round(speed.y * 1000.0f) + "," +
               (int)Math.Round(speed.z * 1000.0f) + " retargetable:" + motion.ValidateIfRetargetable(true) +
               " animatorMotion:" + motion.isAnimatorMotion;
    }
}
