#include "stages/OSGAnimationModel.h"

OSGAnimationModel::OSGAnimationModel()
{
  setName("ANIMATIONMODEL");
}

OSGAnimationModel::~OSGAnimationModel() = default;
