#pragma once
// Guard of the sound layer's loops: armed when a loop that may run long
// starts, it ends the process with exit status 1 ("Stuck in loop at %s line
// %d") once a pass sees more than 15 seconds gone since arming.
class SoundManagerWatchDog
{
public:
    static constexpr double kTimeoutSeconds = 15.0;

    SoundManagerWatchDog();
    void Update(const char* file, int line);

private:
    double m_StartTime;
};
