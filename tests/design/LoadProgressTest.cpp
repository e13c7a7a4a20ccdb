#include "caseScene.h"

#include <QProgressDialog>

#include <gtest/gtest.h>

// The view sets the load's progress range to the scene root's children + 20; every step of the
// load together must fill exactly that range.
TEST(LoadProgress, theLoadFillsTheRangeTheViewSets)
{
  for (const char* variant : { "sample", "three-stages", "missing-ur7" }) {
    SCOPED_TRACE(variant);
    osg::ref_ptr<osg::Group> scene = testcase::caseScene(variant);
    ASSERT_NE(scene, nullptr);
    QProgressDialog progress;
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    const int range = static_cast<int>(scene->getNumChildren()) + 20;
    progress.setRange(0, range);
    progress.setValue(0);
    bool modified = false;
    osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
    ASSERT_TRUE(model->loadDesign(scene, true, &progress));
    EXPECT_EQ(progress.value(), range);
    EXPECT_FALSE(modified);
  }
}
