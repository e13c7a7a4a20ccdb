#pragma once

#include "scene/AnimationModelPort.h"
#include "scene/DesignModelPort.h"
#include "scene/QtOSGScene.h"

#include <osg/MatrixTransform>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace scenetest {

// An empty group of that name, standing for a model's scene group.
inline osg::ref_ptr<osg::Group> namedGroup(const std::string& name)
{
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName(name);
  return group;
}

// A view whose message boxes are recorded and answered by the test.
class TestScene : public QtOSGScene
{
public:
  struct Message
  {
    QMessageBox::Icon icon;
    QString title;
    QString text;
  };

  std::vector<Message> messages;
  QMessageBox::StandardButton answer = QMessageBox::No;

  // The texts of the floating tips shown so far, oldest first.
  QStringList tipTexts() const;

protected:
  QMessageBox::StandardButton showMessageBox(QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons,
                                             QMessageBox::StandardButton) override
  {
    messages.push_back({ icon, title, text });
    return answer;
  }
};

// A design that records what the view asks of it; its scene group is an empty one.
class RecordingDesignPort : public DesignModelPort
{
public:
  std::vector<std::string> calls;
  osg::ref_ptr<osg::Group> group = namedGroup("DESIGNMODEL");
  bool curvesBuildable = true;
  bool curvesRemovable = true;
  MatrixTransformList teethList;
  osg::Matrixd lastMovedFrom;

  osg::Group* modelNode() override { return group.get(); }
  bool createStandardCurves() override { return record("createStandardCurves", curvesBuildable); }
  bool removeStandardCurves() override { return record("removeStandardCurves", curvesRemovable); }
  osg::ref_ptr<osg::Node> createComparisonModel(bool upper) override
  {
    calls.push_back(upper ? "compareUpper" : "compareLower");
    return new osg::Group;
  }
  MatrixTransformList teeth() const override { return teethList; }
  void updateNurbsSurface(const QString&, const osg::Matrixd&) override
  {
    calls.push_back("updateNurbsSurface");
  }
  void updateGeneralCurve(osg::MatrixTransform*) override { calls.push_back("updateGeneralCurve"); }
  void updateAttachment(osg::MatrixTransform*, osg::Matrixd& movedFromMatrix) override
  {
    calls.push_back("updateAttachment");
    lastMovedFrom = movedFromMatrix;
  }
  bool isAttachmentModel(const osg::MatrixTransform*) const override { return true; }
  void resetAttachment(osg::MatrixTransform*) override { calls.push_back("resetAttachment"); }
  void hideArchCurve() override { calls.push_back("hideArchCurve"); }

private:
  bool record(const char* call, bool result)
  {
    calls.push_back(call);
    return result;
  }
};

// An animation whose scene group is an empty one.
class EmptyAnimationPort : public AnimationModelPort
{
public:
  osg::ref_ptr<osg::Group> group = namedGroup("ANIMATIONMODEL");

  osg::Group* modelNode() override { return group.get(); }
};

} // namespace scenetest
