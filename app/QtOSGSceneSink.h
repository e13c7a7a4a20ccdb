#pragma once

#include "app/CaseSceneSink.h"

class QtOSGScene;

// The case sink of the running program over the window's 3D view. Calls what the view, the
// design model and the stage tabs offer; the stage tabs and the tree's tooth switches have no
// counterpart in the view yet and do nothing.
class QtOSGSceneSink : public CaseSceneSink
{
public:
  // `scene` must outlive the sink.
  explicit QtOSGSceneSink(QtOSGScene* scene);

  bool hasCase() const override;
  bool isModified() const override;
  void setModified(bool modified) override;
  bool loadCase(osg::Node* root) override;
  void clearCase() override;
  osg::ref_ptr<osg::Node> sceneToStore(bool reset) override;
  void showStages(StageMatrices* matrices, StageAttachments* attachments) override;
  void removeStages() override;
  void commitEmptyStage(bool add) override;
  void setToothHidden(const QString& text, bool f) override;
  void setToothLocked(const QString& text, bool f) override;
  void setToothAlone(const QString& text, bool f) override;

private:
  QtOSGScene* m_scene = nullptr;
};
