#pragma once

#include "app/CaseSceneSink.h"
#include "stages/StageManageWidget.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class OpenCase;
class QtOSGScene;

// The case sink of the running program over the window's 3D view and the open case's models.
// Calls what the view, the design model and the stage tabs offer.
class QtOSGSceneSink : public CaseSceneSink
{
public:
  // `scene` and `openCase` (whose models the view shows) must outlive the sink.
  QtOSGSceneSink(QtOSGScene* scene, OpenCase* openCase);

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

  // The case information the stage tabs read for their step counts (owned by the main window,
  // which must outlive the tabs); handed to the tabs created from now on. Null for none.
  void setCaseInfo(const QMap<QString, QString>* caseInfo) { m_caseInfo = caseInfo; }
  // The stage tabs of the open case, or null while no case is shown.
  StageManageWidget* stageWidget() const;

private:
  // Runs a renaming of teeth and moves the renamed teeth's entries in every stage.
  void renamingTeeth(const std::function<void()>& rename);

  QtOSGScene* m_scene = nullptr;
  OpenCase* m_openCase = nullptr;
  // A child of the view; the guard clears itself should the view delete it first.
  QPointer<StageManageWidget> m_stages;
  const QMap<QString, QString>* m_caseInfo = nullptr;
};
