// Pitch shifter: changes pitch without changing tempo, through SoundTouch in its low-latency
// settings (sequence 10 ms, seek window 5 ms, overlap 2 ms, quick seek, no anti-alias filter:
// about 12 ms of processing latency plus one block of cushion).
// Parameter: "pitch", a frequency ratio 0.5..2. At exactly 1 the unit is bypassed and adds no
// latency; entering and leaving the bypass cross-fades over one block (entering waits until the
// shifter has output to fade to, so there is no gap).
// Threads: as EffectUnit. All SoundTouch buffers are grown in the constructor.
#pragma once

#include "platform/audio/EffectUnit.h"

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace qv {

class PitchShiftUnit final : public EffectUnit {
public:
    enum Param { kPitch = 0 };

    PitchShiftUnit(int sampleRate, int maxBlockFrames);
    ~PitchShiftUnit() override;

    const char* kind() const override { return "pitchshift"; }
    std::span<const EffectParamInfo> parameters() const override;
    void process_rt(float* stereo, int frames) override;

    bool bypassed() const { return state_ == State::Bypass; }
    // Blocks in which the shifter had less output than asked for (0 in steady use).
    int underruns() const { return underruns_; }

private:
    enum class State { Bypass, Entering, Active };

    std::unique_ptr<soundtouch::SoundTouch> st_;
    std::vector<float> wet_;
    int maxBlock_;
    int cushion_;
    State state_ = State::Bypass;
    float ratio_ = 1.0f;
    int underruns_ = 0;
};

}  // namespace qv
