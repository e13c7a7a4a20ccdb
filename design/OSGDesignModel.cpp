#include "design/OSGDesignModel.h"

OSGDesignModel::OSGDesignModel(QtOSGScene* scene, bool* modifiedFlag)
  : m_scene(scene)
  , m_modifiedFlag(modifiedFlag)
{
  setName("DESIGNMODEL");
}

OSGDesignModel::~OSGDesignModel() = default;
