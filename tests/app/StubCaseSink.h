#pragma once

#include "app/CaseSceneSink.h"

// A view without a scene: it shows a case or not, with a modified flag the test sets; every
// other operation does nothing.
class StubCaseSink : public CaseSceneSink
{
public:
  StubCaseSink(bool caseShown, bool isModified)
    : caseShown(caseShown)
    , modified(isModified)
  {}
  bool hasCase() const override { return caseShown; }
  bool isModified() const override { return modified; }
  void setModified(bool f) override { modified = f; }
  bool loadCase(osg::Node*) override { return caseShown; }
  void clearCase() override {}
  osg::ref_ptr<osg::Node> sceneToStore(bool) override { return {}; }
  void showStages(StageMatrices*, StageAttachments*) override {}
  void removeStages() override {}
  void commitEmptyStage(bool) override {}
  void setToothHidden(const QString&, bool) override {}
  void setToothLocked(const QString&, bool) override {}
  void setToothAlone(const QString&, bool) override {}

  bool caseShown;
  bool modified;
};
