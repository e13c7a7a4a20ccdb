#include "gumFixtures.h"

#include "geometry/gum/toothCode.h"

#include <osg/MatrixTransform>

osg::Group* borderGroupOf(const dentition::Dentition& dentition, const QString& code)
{
  const std::string name = ("borderpoints_" + code).toStdString();
  for (const osg::ref_ptr<osg::Group>& group : dentition.borderGroups) {
    if (group->getName() == name)
      return group.get();
  }
  return nullptr;
}

GumJaw makeGumJaw(bool upper, const dentition::DentitionOptions& options)
{
  GumJaw jaw;
  jaw.dentition = dentition::buildDentition(options);
  // Arch order of the border sets: UL n..1, UR 1..n for the upper jaw, LR n..1, LL 1..n for
  // the lower one, as the border groups are stored.
  for (const osg::ref_ptr<osg::Group>& group : jaw.dentition.borderGroups) {
    const QString code = QString::fromStdString(group->getName()).mid(13, 3);
    if ((code.at(0) == QLatin1Char('U')) != upper)
      continue;
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : jaw.dentition.teeth) {
      if (geometry::toothCode(tooth.get()) == code) {
        jaw.owned.push_back(std::make_unique<BorderPointSet>(group.get(), tooth.get()));
        jaw.sets.push_back(jaw.owned.back().get());
      }
    }
  }
  return jaw;
}
