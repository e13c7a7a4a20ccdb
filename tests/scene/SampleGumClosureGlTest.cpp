#include "tests/design/caseScene.h"

#include "app/OpenCase.h"
#include "design/OSGDesignModel.h"
#include "geometry/gum/toothCode.h"
#include "scene/QtOSGScene.h"
#include "scene/SceneManipulator.h"
#include "scene/SceneViewer.h"

#include <gtest/gtest.h>

#include <osg/Camera>
#include <osg/Group>

#include <QDir>
#include <QImage>
#include <QProgressDialog>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr int viewWidth = 1200;
constexpr int viewHeight = 900;
// Pure green: neither the ivory teeth nor the pink gum come near it under any lighting.
const QColor clearColour(0, 255, 0);
// The gum colour (0.74, 0.55, 0.53) under the scene's ambient light alone (0.1): what a gum face
// turned away from the head light shows, the back of a gum piece above all.
const QColor unlitGum(19, 14, 14);
// A stray pixel may hit that colour where a surface turns away at its outline; a back face seen
// through a gap shows as a patch of dozens to hundreds.
constexpr int unlitGumPixelsAllowed = 40;
// Presets of the view's manipulator.
constexpr int frontPreset = 2; // eye on +Z, the patient's face
constexpr int leftPreset = 0;
constexpr int rightPreset = 1;

class QuietScene : public QtOSGScene
{
public:
  std::unique_ptr<QProgressDialog> createLoadProgress(int maximum) override
  {
    return std::make_unique<QProgressDialog>(QString(), QString(), 0, maximum);
  }
};

bool isBackground(QRgb pixel)
{
  return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

bool isUnlitGum(QRgb pixel)
{
  return std::abs(qRed(pixel) - unlitGum.red()) <= 2 &&
         std::abs(qGreen(pixel) - unlitGum.green()) <= 2 &&
         std::abs(qBlue(pixel) - unlitGum.blue()) <= 2;
}

int unlitGumPixels(const QImage& image)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += isUnlitGum(image.pixel(x, y)) ? 1 : 0;
  return count;
}

// Background pixels that no path of background pixels joins to the picture's border: the
// background seen through a hole in the gum or between gum and teeth.
std::vector<QPoint> enclosedBackground(const QImage& image)
{
  const int w = image.width();
  const int h = image.height();
  std::vector<char> outside(static_cast<std::size_t>(w) * h, 0);
  std::deque<QPoint> open;
  const auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h)
      return;
    char& seen = outside[static_cast<std::size_t>(y) * w + x];
    if (seen || !isBackground(image.pixel(x, y)))
      return;
    seen = 1;
    open.emplace_back(x, y);
  };
  for (int x = 0; x < w; ++x) {
    visit(x, 0);
    visit(x, h - 1);
  }
  for (int y = 0; y < h; ++y) {
    visit(0, y);
    visit(w - 1, y);
  }
  while (!open.empty()) {
    const QPoint p = open.front();
    open.pop_front();
    visit(p.x() + 1, p.y());
    visit(p.x() - 1, p.y());
    visit(p.x(), p.y() + 1);
    visit(p.x(), p.y() - 1);
  }
  std::vector<QPoint> enclosed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!outside[static_cast<std::size_t>(y) * w + x] && isBackground(image.pixel(x, y)))
        enclosed.emplace_back(x, y);
  return enclosed;
}

class SampleGumClosureGlTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_scene.resize(viewWidth, viewHeight);
    m_scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_scene));
    ASSERT_TRUE(m_scene.loadCase(testcase::caseScene("sample").get()));
    // The view's shaded backdrop gives way to one flat colour that nothing else shows.
    osg::Group* root = m_scene.viewer()->getSceneData()->asGroup();
    ASSERT_NE(root, nullptr);
    for (unsigned int i = 0; i < root->getNumChildren(); ++i)
      if (std::string(root->getChild(i)->className()) == "Projection")
        root->getChild(i)->setNodeMask(0);
    m_scene.viewer()->getCamera()->setClearColor(
      osg::Vec4(clearColour.redF(), clearColour.greenF(), clearColour.blueF(), 1.0f));
  }

  // Hides the teeth and gum of the other jaw, shows those of this one as loaded.
  void showOnly(char jaw)
  {
    OSGDesignModel* model = m_open.designModel();
    osg::Node* upperGum = model->upperJaw().surface.get();
    osg::Node* lowerGum = model->lowerJaw().surface.get();
    std::vector<osg::Node*> nodes = { upperGum, lowerGum };
    for (const osg::ref_ptr<osg::MatrixTransform>& tooth : model->teeth())
      nodes.push_back(tooth.get());
    for (osg::Node* node : nodes) {
      m_loadedMasks.emplace(node, node->getNodeMask());
      const bool shown = node == (jaw == 'U' ? upperGum : lowerGum) ||
                         geometry::toothCode(node).startsWith(QLatin1Char(jaw));
      node->setNodeMask(shown ? m_loadedMasks[node] : 0u);
    }
  }

  QImage render(int preset, const QString& file)
  {
    m_scene.manipulator()->setView(preset);
    const QImage image = m_scene.grabFramebuffer();
    const QString folder = qEnvironmentVariable("SORVANE_TEST_DATA", QDir::tempPath());
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(file));
    return image;
  }

  QuietScene m_scene;
  OpenCase m_open{ m_scene };
  std::map<osg::Node*, osg::Node::NodeMask> m_loadedMasks;
};

TEST_F(SampleGumClosureGlTest, EitherJawsGumClosesRoundItsTeethFromEverySide)
{
  // One jaw at a time: seen together, the jaws enclose the open bite between them.
  const struct
  {
    const char* name;
    char letter;
  } jaws[] = { { "Upper", 'U' }, { "Lower", 'L' } };
  const struct
  {
    int preset;
    const char* name;
  } views[] = { { frontPreset, "Front" }, { leftPreset, "Left" }, { rightPreset, "Right" } };
  for (const auto& jaw : jaws) {
    showOnly(jaw.letter);
    for (const auto& view : views) {
      const QString file = QStringLiteral("sampleGum%1%2.png").arg(jaw.name, view.name);
      SCOPED_TRACE(file.toStdString());
      const QImage image = render(view.preset, file);
      ASSERT_FALSE(image.isNull());
      const std::vector<QPoint> holes = enclosedBackground(image);
      EXPECT_TRUE(holes.empty()) << holes.size() << " enclosed background pixels, first at ("
                                 << (holes.empty() ? 0 : holes.front().x()) << ", "
                                 << (holes.empty() ? 0 : holes.front().y()) << ")";
      EXPECT_LE(unlitGumPixels(image), unlitGumPixelsAllowed) << "gum back faces in sight";
    }
  }
}

} // namespace
