#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

Style makeTrap()
{
    Style s = makeHouse();
    s.name = "Trap";
    s.folder = "Trap";
    s.ind = 3;
    s.bpm = 140;
    s.key = {0, Mode::Minor};
    return s;
}

} // namespace qv::soundgen
