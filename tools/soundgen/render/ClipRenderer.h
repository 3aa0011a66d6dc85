#pragma once
// ClipRenderer: turns a ClipDef into audio in a RenderContext: drum hits, notes and
// chords that follow the progression, vocal syllables and sweeps, then the effect chain.
// Loops come out exactly ctx.loopFrames long with every tail folded into the start.
// Worker threads; the output depends only on the definition and the context.

#include "tools/soundgen/dsp/StereoBuffer.h"
#include "tools/soundgen/music/ClipDef.h"
#include "tools/soundgen/render/RenderContext.h"

namespace qv::soundgen {

StereoBuffer renderClip(const ClipDef& def, const RenderContext& ctx);

}  // namespace qv::soundgen
