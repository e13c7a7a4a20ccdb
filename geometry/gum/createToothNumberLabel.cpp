/*
 * Builds a flat text label for one tooth from its name and places it on the tooth's face. The name
 * yields the digits, a ray test yields the placement, and only when both succeed is text created
 * and attached. Each early return hands back the bare transform, so a caller gets a valid node in
 * every case.
 */
#include "geometry/gum/createToothNumberLabel.h"

#include "geometry/toothFacePlacement.h"
#include "geometry/toothNameLayout.h"
#include "platform/fontFilePath.h"

#include <osg/BlendFunc>
#include <osg/Geode>
#include <osgText/Text>

#include <QString>

namespace {

const osg::Vec4 numberColour(0.0f, 0.0f, 0.6f, 1.0f);
constexpr float numberHeightMm = 1.5f;
// Pixel size of the glyphs in the font texture; the size in the scene comes from the character
// height alone.
constexpr unsigned int numberFontResolution = 32;

// The printed quadrant digit of a quadrant code, or an empty text.
QString quadrantDigit(const QString& quadrant)
{
  if (quadrant == QLatin1String("UL"))
    return QStringLiteral("1");
  if (quadrant == QLatin1String("UR"))
    return QStringLiteral("2");
  if (quadrant == QLatin1String("LR"))
    return QStringLiteral("3");
  if (quadrant == QLatin1String("LL"))
    return QStringLiteral("4");
  return {};
}

} // namespace

namespace geometry {

osg::ref_ptr<osg::MatrixTransform> createToothNumberLabel(osg::MatrixTransform* tooth)
{
  auto label = osg::ref_ptr<osg::MatrixTransform>(new osg::MatrixTransform);
  if (!tooth)
    return label;
  const QString name = QString::fromStdString(tooth->getName());
  // A name too short for the quadrant code gives a shorter or empty text here, which matches no
  // quadrant.
  const QString digit = quadrantDigit(name.mid(toothJawIndex, 2));
  // The length check guards the character access below, since a name may end right after its
  // quadrant code.
  if (digit.isEmpty() || name.size() <= toothDigitIndex)
    return label;
  // A number whose face ray misses the tooth would float at the origin of the jaw.
  bool onFace = false;
  const osg::Matrixd placement = toothFacePlacement(tooth, false, false, &onFace);
  if (!onFace)
    return label;

  auto text = osg::ref_ptr<osgText::Text>(new osgText::Text);
  const QString fontFile = platform::fontFilePath(platform::FontFace::Latin);
  // Without a font file the text keeps OSG's default font.
  if (!fontFile.isEmpty())
    text->setFont(fontFile.toStdString());
  text->setColor(numberColour);
  // Centring on the local origin lets the placement matrix put the middle of the number, not a
  // corner, on the face point.
  text->setAlignment(osgText::Text::CENTER_CENTER);
  // Quadrant code UR followed by the character 3 gives the text "23".
  text->setText((digit + name.at(toothDigitIndex)).toStdString(), osgText::String::ENCODING_UTF8);
  text->setPosition(osg::Vec3(0.0f, 0.0f, 0.0f));
  text->setCharacterSize(numberHeightMm);
  text->setFontResolution(numberFontResolution, numberFontResolution);
  text->setDrawMode(osgText::Text::TEXT);
  osg::StateSet* state = text->getOrCreateStateSet();
  state->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
  // The number lies on the face itself, so with depth testing the tooth's surface could hide parts
  // of it.
  state->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF);
  // Glyphs are drawn from a texture with soft edges, which need blending to avoid solid boxes
  // around the characters.
  state->setAttributeAndModes(new osg::BlendFunc, osg::StateAttribute::ON);

  auto geode = osg::ref_ptr<osg::Geode>(new osg::Geode);
  geode->addDrawable(text.get());
  label->addChild(geode.get());
  // Set only on the successful path, so a label without text keeps the identity matrix.
  label->setMatrix(placement);
  return label;
}

} // namespace geometry
