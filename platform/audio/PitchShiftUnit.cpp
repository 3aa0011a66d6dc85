#include "platform/audio/PitchShiftUnit.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>

namespace qv {
namespace {

constexpr EffectParamInfo kParams[] = {
    {"pitch", 0.5f, 2.0f, 1.0f},
};

}  // namespace

PitchShiftUnit::PitchShiftUnit(int sampleRate, int maxBlockFrames)
    : st_(std::make_unique<soundtouch::SoundTouch>()),
      wet_(size_t(maxBlockFrames) * 2, 0.0f),
      maxBlock_(maxBlockFrames) {
    initTargets();
    st_->setSampleRate(uint(sampleRate));
    st_->setChannels(2);
    st_->setSetting(SETTING_SEQUENCE_MS, 10);
    st_->setSetting(SETTING_SEEKWINDOW_MS, 5);
    st_->setSetting(SETTING_OVERLAP_MS, 2);
    st_->setSetting(SETTING_USE_QUICKSEEK, 1);
    st_->setSetting(SETTING_USE_AA_FILTER, 0);
    st_->setTempo(1.0);
    st_->setRate(1.0);
    // SoundTouch grows its FIFOs on first use. Running a second of audio through at both ends
    // of the range here grows them to their working size, so the audio thread never allocates.
    std::vector<float> in(size_t(maxBlockFrames) * 2, 0.0f);
    for (double ratio : {2.0, 0.5, 1.1}) {
        st_->setPitch(ratio);
        for (int done = 0; done < sampleRate; done += maxBlockFrames) {
            st_->putSamples(in.data(), uint(maxBlockFrames));
            while (st_->receiveSamples(wet_.data(), uint(maxBlockFrames)) > 0) {
            }
        }
    }
    st_->setPitch(1.0);
    st_->clear();
    // One nominal output sequence of slack absorbs the uneven chunks SoundTouch produces.
    cushion_ = st_->getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
}

PitchShiftUnit::~PitchShiftUnit() = default;

std::span<const EffectParamInfo> PitchShiftUnit::parameters() const { return kParams; }

void PitchShiftUnit::process_rt(float* stereo, int frames) {
    const float ratio = std::clamp(target_[kPitch], 0.5f, 2.0f);
    const bool wantBypass = ratio == 1.0f;
    if (state_ == State::Bypass && wantBypass) return;
    if (frames > maxBlock_) return;  // cannot happen: the engine renders whole blocks

    if (state_ == State::Bypass) {
        st_->clear();
        state_ = State::Entering;
    }
    if (ratio != ratio_) {
        ratio_ = ratio;
        st_->setPitch(ratio);
    }
    st_->putSamples(stereo, uint(frames));

    if (state_ == State::Entering) {
        if (wantBypass) {  // left again before any output: nothing was heard yet
            state_ = State::Bypass;
            return;
        }
        if (int(st_->numSamples()) < frames + cushion_) return;  // dry until there is output
        st_->receiveSamples(wet_.data(), uint(frames));
        for (int i = 0; i < frames; ++i) {
            const float g = float(i + 1) / float(frames);
            for (int ch = 0; ch < 2; ++ch)
                stereo[i * 2 + ch] = stereo[i * 2 + ch] * (1.0f - g) + wet_[size_t(i * 2 + ch)] * g;
        }
        state_ = State::Active;
        return;
    }

    const int got = int(st_->receiveSamples(wet_.data(), uint(frames)));
    if (got < frames) {
        ++underruns_;
        std::fill(wet_.begin() + got * 2, wet_.begin() + frames * 2, 0.0f);
    }
    if (wantBypass) {
        // Fade from the shifted signal to the dry one; the shifter's latency goes with it.
        for (int i = 0; i < frames; ++i) {
            const float g = float(i + 1) / float(frames);
            for (int ch = 0; ch < 2; ++ch)
                stereo[i * 2 + ch] = wet_[size_t(i * 2 + ch)] * (1.0f - g) + stereo[i * 2 + ch] * g;
        }
        state_ = State::Bypass;
        ratio_ = 1.0f;
        return;
    }
    std::copy_n(wet_.data(), frames * 2, stereo);
}

}  // namespace qv
