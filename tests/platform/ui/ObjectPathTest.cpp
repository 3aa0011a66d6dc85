#include <gtest/gtest.h>

#include "platform/ui/ObjectPath.h"
#include "tests/platform/ui/UiFixture.h"

namespace qv::ui::test {
namespace {

class ObjectPaths : public UiFixture {
 protected:
  // UI Root
  //   Transport (inactive) / plus
  //   bpm / row / plus          the first "bpm" has its "plus" one level down
  //   bpm / minus               a second "bpm" without a "plus"
  //   transpose / plus
  //   "a/b"                     a name with a slash
  ObjectPaths() {
    Object* transport = rt.createObject("Transport", rootObject);
    hiddenPlus = rt.createObject("plus", transport);
    transport->setActive(false);
    Object* bpm = rt.createObject("bpm", rootObject);
    bpmPlus = rt.createObject("plus", rt.createObject("row", bpm));
    secondBpm = rt.createObject("bpm", rootObject);
    rt.createObject("minus", secondBpm);
    transposePlus = rt.createObject("plus", rt.createObject("transpose", rootObject));
    slashed = rt.createObject("a/b", rootObject);
  }
  Object* hiddenPlus;
  Object* bpmPlus;
  Object* secondBpm;
  Object* transposePlus;
  Object* slashed;
};

TEST_F(ObjectPaths, APathsFirstSegmentIsFoundAnywhereAndTheRestAtAnyDepthBelow) {
  struct Case {
    const char* path;
    Object* want;
  };
  const Case cases[] = {
      {"bpm/plus", bpmPlus},                 // skips the inactive Transport's plus, any depth
      {"bpm/row/plus", bpmPlus},
      {"UI Root/bpm/row/plus", bpmPlus},     // the full path from the root
      {"transpose/plus", transposePlus},
      {"bpm/minus", secondBpm->child(0)},    // the first "bpm" has none: the next is tried
      {"plus", bpmPlus},                     // a plain name: the first active one
      {"a/b", slashed},                      // a whole name wins over a path
      {"Transport/plus", nullptr},           // inactive
      {"bpm/nothing", nullptr},
      {"bpm//plus", nullptr},
      {"/bpm", nullptr},
      {"bpm/", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectPath::find(rt, c.path), c.want) << c.path;
}

TEST_F(ObjectPaths, AnObjectsPathRunsFromItsRootAndFindsItAgain) {
  EXPECT_EQ(ObjectPath::of(*bpmPlus), "UI Root/bpm/row/plus");
  EXPECT_EQ(ObjectPath::of(*rootObject), "UI Root");
  for (Object* o : {bpmPlus, transposePlus, secondBpm->child(0)}) {
    EXPECT_EQ(ObjectPath::find(rt, ObjectPath::of(*o)), o) << ObjectPath::of(*o);
  }
}

}  // namespace
}  // namespace qv::ui::test
