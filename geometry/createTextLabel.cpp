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

const osg::Vec4 labelTextColour(0.14f, 0.15f, 0.16f, 1.0f);
const osg::Vec4 labelBoxColour(1.0f, 1.0f, 1.0f, 0.85f);
// Room between the text and its box, as a share of the character height.
constexpr float boxMarginShare = 0.25f;

} // namespace

osgText::Text::DrawModeMask labelDrawMode(bool boxed)
{
  const unsigned int mode = osgText::Text::TEXT | osgText::Text::FILLEDBOUNDINGBOX |
                            (boxed ? osgText::Text::BOUNDINGBOX : 0u);
  return static_cast<osgText::Text::DrawModeMask>(mode);
}

osg::ref_ptr<osgText::Text> createTextLabel(const osg::Vec3d& position, const QString& text,
                                            bool boxed)
{
  osg::ref_ptr<osgText::Text> label = new osgText::Text;
  const QString fontFile = platform::fontFilePath(platform::FontFace::Latin);
  if (!fontFile.isEmpty())
    label->setFont(osgText::readRefFontFile(fontFile.toStdString(), fontCacheOptions()));
  label->setColor(labelTextColour);
  label->setBoundingBoxColor(labelBoxColour);
  label->setBoundingBoxMargin(labelHeightPx * boxMarginShare);
  label->setAlignment(osgText::Text::CENTER_CENTER);
  label->setAxisAlignment(osgText::Text::SCREEN);
  label->setAutoRotateToScreen(true);
  // A read-out the user zooms away from must stay readable, and one zoomed into must not cover
  // the teeth.
  label->setCharacterSizeMode(osgText::Text::SCREEN_COORDS);
  label->setCharacterSize(labelHeightPx);
  label->setFontResolution(32, 32);
  // The box is laid out with the text: the draw mode comes first.
  label->setDrawMode(labelDrawMode(boxed));
  label->setText(text.toStdString(), osgText::String::ENCODING_UTF8);
  label->setPosition(position);

  osg::StateSet* state = label->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  state->setAttributeAndModes(new osg::BlendFunc, osg::StateAttribute::ON);
  state->setRenderBinDetails(labelRenderBin, "RenderBin");
  return label;
}

} // namespace geometry
