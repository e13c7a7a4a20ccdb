#include "geometry/createTextLabel.h"

#include "platform/fontFilePath.h"

#include <osg/BlendFunc>
#include <osgDB/Options>
#include <osgText/Font>

namespace geometry {
namespace {

// Labels come by the dozen; the registry's object cache loads each font file once.
const osgDB::Options* fontCacheOptions()
{
  static const osg::ref_ptr<osgDB::Options> options = [] {
    osg::ref_ptr<osgDB::Options> o = new osgDB::Options;
    o->setObjectCacheHint(osgDB::Options::CACHE_ALL);
    return o;
  }();
  return options.get();
}

} // namespace

osg::ref_ptr<osgText::Text> createTextLabel(const osg::Vec3d& position, const QString& text,
                                            bool boxed)
{
  osg::ref_ptr<osgText::Text> label = new osgText::Text;
  const QString fontFile = platform::fontFilePath(platform::FontFace::Latin);
  if (!fontFile.isEmpty())
    label->setFont(osgText::readRefFontFile(fontFile.toStdString(), fontCacheOptions()));
  label->setColor(osg::Vec4(0.0f, 0.0f, 0.6f, 1.0f));
  label->setAlignment(osgText::Text::CENTER_CENTER);
  label->setAxisAlignment(osgText::Text::SCREEN);
  label->setAutoRotateToScreen(true);
  label->setCharacterSize(1.0f);
  label->setFontResolution(32, 32);
  label->setText(text.toStdString(), osgText::String::ENCODING_UTF8);
  label->setPosition(position);
  label->setDrawMode(boxed ? osgText::Text::TEXT | osgText::Text::BOUNDINGBOX
                           : osgText::Text::TEXT);

  osg::StateSet* state = label->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  state->setAttributeAndModes(new osg::BlendFunc, osg::StateAttribute::ON);
  return label;
}

} // namespace geometry
