#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

Style makeTechno()
{
    Style s = makeHouse();
    s.name = "Techno";
    s.folder = "Techno";
    s.ind = 1;
    s.bpm = 130;
    s.key = {5, Mode::Minor};
    return s;
}

} // namespace qv::soundgen
