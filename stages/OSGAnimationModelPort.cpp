/*
 * Passes the view's animation calls on to a model that this port only observes. Each method first
 * locks the observer into a local ref_ptr, which keeps the model alive for the length of the call;
 * once the model is gone, commands do nothing and queries return a fallback. Loading also needs
 * the source callback.
 */
#include "stages/OSGAnimationModelPort.h"

#include "stages/OSGAnimationModel.h"

OSGAnimationModelPort::OSGAnimationModelPort(OSGAnimationModel* model,
                                             std::function<Source()> source, QWidget* dialogParent)
  : m_model(model)
  , m_source(std::move(source))
  , m_dialogParent(dialogParent)
{}

osg::Group* OSGAnimationModelPort::modelNode()
{
  osg::ref_ptr<OSGAnimationModel> model;
  return m_model.lock(model) ? model.get() : nullptr;
}

void OSGAnimationModelPort::loadAnimation(bool realTime)
{
  osg::ref_ptr<OSGAnimationModel> model;
  if (!m_model.lock(model) || !m_source)
    return;
  // A loaded animation is cleared before the source is asked, so the old one is gone even if the
  // new stages turn out empty.
  if (model->isLoaded())
    model->clearAnimation();
  const Source source = m_source();
  // The QPointer yields null here once the dialog parent has been destroyed.
  model->loadAnimation(source.designModel, source.stages, realTime, m_dialogParent.data());
}

void OSGAnimationModelPort::clearAnimation()
{
  osg::ref_ptr<OSGAnimationModel> model;
  if (m_model.lock(model))
    model->clearAnimation();
}

bool OSGAnimationModelPort::isPlaying() const
{
  osg::ref_ptr<OSGAnimationModel> model;
  return m_model.lock(model) && model->isPlaying();
}

DisPlayMode OSGAnimationModelPort::displayMode() const
{
  osg::ref_ptr<OSGAnimationModel> model;
  // Without a model the answer is BothJaws.
  return m_model.lock(model) ? model->displayMode() : BothJaws;
}

// Fits only methods that take no arguments and return nothing, since the result of the call is
// dropped.
#define FORWARD(name)                                                                              \
  void OSGAnimationModelPort::name()                                                               \
  {                                                                                                \
    osg::ref_ptr<OSGAnimationModel> model;                                                         \
    if (m_model.lock(model))                                                                       \
      model->name();                                                                               \
  }

FORWARD(showBoth)
FORWARD(showLower)
FORWARD(showUpper)
FORWARD(showCurve)
FORWARD(clearCurve)
FORWARD(showNumber)
FORWARD(clearNumber)
FORWARD(showStripping)
FORWARD(clearStripping)

#undef FORWARD
