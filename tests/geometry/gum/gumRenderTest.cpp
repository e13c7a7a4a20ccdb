/*
 * Draws the gum and teeth of an upper jaw into an offscreen image and judges the result by pixel
 * colour. The updater fills an initially empty gum group, which joins the ivory-painted teeth in
 * one scene for the renderer. The image's pixels are then sorted into gum and tooth, and their
 * share and mean row are compared. The colour thresholds, tooth material and clear colour depend
 * on each other, so they must be changed together.
 */
#include "gumFixtures.h"

#include "geometry/gum/SurfaceArrayUpdate.h"
#include "geometry/materials.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osgViewer/Viewer>

#include <QDir>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

namespace {

constexpr int imageWidth = 800;
constexpr int imageHeight = 600;

// Renders the scene once from the front (+Z, up +Y) into an image through an embedded viewer.
QImage renderFront(osg::Node* scene)
{
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  // A failed context yields a null image, which the test's isNull assertion reports. The
  // framebuffer object below needs this context to be current.
  if (!context.create() || !context.makeCurrent(&surface))
    return {};
  QOpenGLFramebufferObject fbo(imageWidth, imageHeight,
                               QOpenGLFramebufferObject::CombinedDepthStencil);
  fbo.bind();

  osgViewer::Viewer viewer;
  osg::ref_ptr<osgViewer::GraphicsWindowEmbedded> window =
    viewer.setUpViewerAsEmbeddedInWindow(0, 0, imageWidth, imageHeight);
  // The embedded window would otherwise draw to framebuffer 0, and toImage would not see the
  // scene.
  window->setDefaultFboId(fbo.handle());
  viewer.setThreadingModel(osgViewer::Viewer::SingleThreaded);
  viewer.setSceneData(scene);
  osg::Camera* camera = viewer.getCamera();
  camera->setClearColor(osg::Vec4(0.1f, 0.1f, 0.2f, 1.0f));
  const osg::BoundingSphere bound = scene->getBound();
  // At three radii and a 30 degree vertical angle, the view at the centre reaches about 0.80 radii
  // up and 1.07 sideways, which suits a scene wider than it is tall.
  camera->setViewMatrixAsLookAt(bound.center() + osg::Vec3(0.0f, 0.0f, 3.0f * bound.radius()),
                                bound.center(), osg::Vec3(0.0f, 1.0f, 0.0f));
  camera->setProjectionMatrixAsPerspective(30.0, double(imageWidth) / imageHeight, 1.0,
                                           10.0 * bound.radius());
  viewer.realize();
  viewer.frame();
  const QImage image = fbo.toImage();
  fbo.release();
  context.doneCurrent();
  return image;
}

// Gum pixels: the pink of the gum pieces under any lighting, told apart from the ivory teeth
// and the blue background by red clearly above both green and blue.
bool isGumPink(QRgb pixel)
{
  // Ivory (0.94, 0.91, 0.82) is about (240, 232, 209) unlit: red leads green by only 8, under the
  // margin of 15. The background, about (26, 26, 51), already fails on red.
  const int r = qRed(pixel);
  const int g = qGreen(pixel);
  const int b = qBlue(pixel);
  return r > 40 && r > g + 15 && r > b + 15 && g >= b - 10;
}

} // namespace

TEST(GumRender, UpperJawShowsAGumBandAboveTheTeeth)
{
  GumJaw jaw = makeGumJaw(true);
  auto scene = osg::ref_ptr<osg::Group>(new osg::Group);
  auto gum = osg::ref_ptr<osg::Group>(new osg::Group);
  SurfaceArrayUpdate updater(jaw.sets, gum.get(), nullptr);
  ASSERT_TRUE(updater.isValid());
  updater.setUpdateMode(SurfaceArrayUpdate::Stage);
  updater.update();
  ASSERT_GT(gum->getNumChildren(), 0u);
  scene->addChild(gum.get());
  for (BorderPointSet* set : jaw.sets) {
    geometry::setMaterialColor(set->toothNode->getOrCreateStateSet(), 0.94, 0.91, 0.82, 1.0);
    scene->addChild(set->toothNode);
  }

  const QImage image = renderFront(scene.get());
  ASSERT_FALSE(image.isNull());
  const QString folder = qEnvironmentVariable("SORVANE_TEST_DATA", QDir::tempPath());
  QDir().mkpath(folder);
  image.save(QDir(folder).filePath(QStringLiteral("upperGumFront.png")));

  // Upper teeth hang below their gum (+Y up): the pink band must lie mostly above the teeth.
  int gumPixels = 0;
  long long gumRowSum = 0;
  int toothPixels = 0;
  long long toothRowSum = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (isGumPink(pixel)) {
        ++gumPixels;
        gumRowSum += y;
      } else if (qRed(pixel) > 150 && qGreen(pixel) > 140 && qBlue(pixel) > 110) {
        ++toothPixels;
        toothRowSum += y;
      }
    }
  }
  const double total = double(image.width()) * image.height();
  // Of 480000 pixels the gum must cover more than 14400 and fewer than 288000.
  EXPECT_GT(gumPixels / total, 0.03);
  EXPECT_LT(gumPixels / total, 0.6);
  ASSERT_GT(toothPixels, 0);
  EXPECT_LT(double(gumRowSum) / gumPixels, double(toothRowSum) / toothPixels)
    << "image rows run downwards: the gum's mean row is above the teeth's";
}
