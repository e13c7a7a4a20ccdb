#include "scene/QtOSGTree.h"

QtOSGTree::QtOSGTree(QWidget* parent)
  : QTreeWidget(parent)
{}

QtOSGTree::~QtOSGTree() = default;
