// Writes the synthetic dentition (teeth and border-point groups under one group) to the file
// named by the first argument, in any format osgDB writes (.osgt for reading by eye). A second
// argument "ideal" leaves out the malocclusion.

#include "tools/dentition/buildDentition.h"

#include <osg/Group>
#include <osgDB/WriteFile>

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::cerr << "usage: dumpDentition OUTPUT.osgt [ideal]\n";
    return 2;
  }
  dentition::DentitionOptions options;
  options.malocclusion = !(argc > 2 && std::strcmp(argv[2], "ideal") == 0);
  const dentition::Dentition teeth = dentition::buildDentition(options);
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (const auto& tooth : teeth.teeth)
    root->addChild(tooth);
  for (const auto& group : teeth.borderGroups)
    root->addChild(group);
  if (!osgDB::writeNodeFile(*root, argv[1])) {
    std::cerr << "could not write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
