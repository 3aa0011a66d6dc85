#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

Style makeFutureBass()
{
    Style s = makeHouse();
    s.name = "FutureBass";
    s.folder = "FutureBass";
    s.ind = 4;
    s.bpm = 150;
    s.key = {5, Mode::Minor};
    return s;
}

} // namespace qv::soundgen
