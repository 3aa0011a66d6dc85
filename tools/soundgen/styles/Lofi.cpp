#include "tools/soundgen/styles/Styles.h"

namespace qv::soundgen {

Style makeLofi()
{
    Style s = makeHouse();
    s.name = "Lofi";
    s.folder = "Lofi";
    s.ind = 5;
    s.bpm = 86;
    s.key = {3, Mode::Minor};
    return s;
}

} // namespace qv::soundgen
