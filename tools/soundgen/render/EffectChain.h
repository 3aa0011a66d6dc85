#pragma once
// EffectChain: applies a clip's LoopFx (filters, wobble, gate, pump, drive, bus compression,
// delay, reverb, width, lo-fi) to a rendered buffer. Loops are processed around the seam
// (see processCircular) so the chain's state is continuous; one-shots run once.
// Worker threads.

#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/music/ClipDef.h"
#include "tools/soundgen/render/RenderContext.h"

namespace qv::soundgen {

void applyEffects(StereoBuffer& buf, const LoopFx& fx, const RenderContext& ctx);

}  // namespace qv::soundgen
