#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

Style makeDrumAndBass()
{
    Style s = makeHouse();
    s.name = "DrumAndBass";
    s.folder = "DrumAndBass";
    s.ind = 2;
    s.bpm = 172;
    s.key = {2, Mode::Minor};
    return s;
}

} // namespace qv::soundgen
