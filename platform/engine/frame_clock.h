#pragma once

namespace platform {

// The one frame clock. Headless runs advance it by exactly 1/60 s a frame so runs repeat;
// a window advances it by the measured time, capped so that a stall does not flood the
// fixed-rate steps.
class FrameClock {
public:
    static constexpr double kFixedStep = 1.0 / 50.0;
    static constexpr double kHeadlessFrame = 1.0 / 60.0;
    // At most this much frame time is caught up by fixed steps in one frame (8 steps).
    static constexpr double kMaxCatchUp = 8 * kFixedStep;

    // Starts the next frame, dt seconds after the last one. Returns how many fixed steps are
    // due in this frame.
    int beginFrame(double dt);
    // Marks one fixed step as run.
    void runFixedStep();
    // Real time that passed while the program waited between frames because nothing wanted
    // them: the clock's time moves on by it (delays and timed tasks count real time), and no
    // fixed steps are owed for it, since no step had work to do.
    void passIdle(double seconds);

    long long frameCount() const { return m_frame; }
    double time() const { return m_time; }
    double deltaTime() const { return m_delta; }
    double fixedTime() const { return m_fixedTime; }
    long long fixedStepCount() const { return m_fixedSteps; }
    double fixedDeltaTime() const { return kFixedStep; }
    // Time since the last fixed step, for smoothing between steps.
    double fixedStepFraction() const { return (m_time - m_fixedTime) / kFixedStep; }

private:
    long long m_frame = 0;
    double m_time = 0;
    double m_delta = 0;
    double m_fixedTime = 0;
    long long m_fixedSteps = 0;
};

// The clock of the running engine, for code that reads the time.
const FrameClock& frameClock();
FrameClock& mutableFrameClock();

}  // namespace platform
