// The report's pages drawn from the 3D design: five model views per stage, and per stage the
// attachment and stripping diagram with its two tables.
#include "output/PDFDocDialog.h"

#include "output/OffScreenRender.h"
#include "output/modelViewCapture.h"
#include "output/reportTables.h"

#include "design/OSGDesignModel.h"
#include "geometry/toothFrame.h"
#include "geometry/toothNameLayout.h"
#include "geometry/toothPositionText.h"
#include "geometry/toothWorldFrame.h"

#include <osg/Camera>
#include <osg/MatrixTransform>

#include <QPainter>

namespace {

// Pages are drawn by passing the shared scene groups through short-lived cameras and painting the
// captured images at fixed positions.
const QColor black(0, 0, 0, 255);
const QColor grey(160, 160, 160, 255);
const QColor attachmentBlue(100, 200, 255, 255);
const QColor strippingRed(220, 0, 0, 255);
const QColor dividerBlue(0, 160, 230, 255);
constexpr int centredTop = Qt::AlignHCenter | Qt::AlignTop;
constexpr int midline = 1050;
// One tooth is captured at 400 by 300 and scaled by 0.75, so a picture is 225 high: the upper row
// drawn at 600 ends at 825, just above the divider at 830.
constexpr int toothPictureWidth = 400;
constexpr int toothPictureHeight = 300;
// Counted in bounding radii of the tooth, so the eye moves back as the tooth gets larger.
constexpr double toothEyeDistance = 3.5;
constexpr double toothPictureScale = 0.75;
// White with alpha 0. cropToModel compares whole pixels with it, so an opaque white pixel still
// counts as model.
const QRgb captureBackground = qRgba(255, 255, 255, 0);

QFont textFont(int pointSize)
{
  return QFont(QStringLiteral("宋体"), pointSize);
}

// The jaw letter of a tooth node name, or a null character for a name too short to have one.
QChar jawLetter(const std::string& name)
{
  const QString text = QString::fromStdString(name);
  return text.size() > geometry::toothJawIndex ? text.at(geometry::toothJawIndex) : QChar();
}

QString toothCodeOf(const std::string& name)
{
  return QString::fromStdString(name).mid(geometry::toothJawIndex, geometry::toothCodeLength);
}

// Shows only the teeth of one jaw (by jaw letter) and its gum; the other jaw and its gum hidden.
// Children whose name carries no jaw letter keep their mask.
void showJaw(osg::Group* teethGroup, osg::Group* upper, osg::Group* lower, report::ViewJaws jaws)
{
  const auto mask = [jaws](QChar letter) -> int {
    // Both is answered before the letter is looked at, so in that mode nodes without a jaw letter
    // are shown too.
    if (jaws == report::ViewJaws::Both)
      return 1;
    const QChar shown = jaws == report::ViewJaws::Upper ? QLatin1Char('U') : QLatin1Char('L');
    return letter == shown ? 1 : 0;
  };
  for (unsigned int i = 0; i < teethGroup->getNumChildren(); ++i) {
    osg::Node* child = teethGroup->getChild(i);
    const QChar letter = jawLetter(child->getName());
    // In a single-jaw view this test passes over nodes without a jaw letter; mask() would
    // otherwise hide them.
    if (jaws == report::ViewJaws::Both || letter == QLatin1Char('U') || letter == QLatin1Char('L'))
      child->setNodeMask(mask(letter));
  }
  upper->setNodeMask(mask(QLatin1Char('U')));
  lower->setNodeMask(mask(QLatin1Char('L')));
}

// The columns of `image` holding model pixels; the whole picture when none does.
QImage cropToModel(const QImage& image)
{
  // The limits start crossed over, so a picture of pure background leaves xmax below xmin and is
  // recognised after the loop.
  int xmin = image.width();
  int xmax = -1;
  for (int y = 0; y < image.height(); ++y) {
    // The cast needs 32-bit pixels with unmultiplied alpha; renderToothPicture converts to ARGB32
    // before calling.
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] != captureBackground) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
      }
    }
  }
  if (xmax < xmin)
    return image;
  // Both limits are inclusive, hence the + 1: columns 120 to 279 give a width of 160. The full
  // height is kept so that the teeth of a row stay on a common vertical scale.
  return image.copy(xmin, 0, xmax - xmin + 1, image.height());
}

} // namespace

namespace report {

// Sets the node masks for the view, places the eye by the radius of the teeth group and captures
// at the size of the view's picture box. The masks stay as set, so a caller ends its series of
// captures with showBothJaws.
QImage captureModelView(OffScreenRender& renderer, osg::Camera* camera, osg::Group* teethGroup,
                        osg::Group* upperGum, osg::Group* lowerGum, int index)
{
  const ModelView& view = modelViews().at(static_cast<std::size_t>(index));
  showJaw(teethGroup, upperGum, lowerGum, view.jaws);
  const double radius = teethGroup->getBound().radius();
  const osg::Matrixd eye = modelViewCameraMatrix(index, radius);
  return renderer.capture(camera, osg::Matrixd::inverse(eye), view.picture.width(),
                          view.picture.height());
}

void showBothJaws(osg::Group* teethGroup, osg::Group* upperGum, osg::Group* lowerGum)
{
  showJaw(teethGroup, upperGum, lowerGum, ViewJaws::Both);
}

} // namespace report

// Hangs the three groups under one temporary camera and captures each view through it. Every
// capture changes the masks of the shared groups, so the order is capture, draw, and finally
// restore.
void PDFDocDialog::drawModelViewPage(osg::Group* teethGroup, osg::Group* upperStageGroup,
                                     osg::Group* lowerStageGroup, const QString& stageKey,
                                     int beginStep, int endStep)
{
  drawSectionHeading(
    report::sectionTitle(m_sectionNumber, report::modelViewsKey, beginStep, endStep), stageKey);

  const osg::ref_ptr<osg::Camera> camera = OffScreenRender::createViewCamera(1000, 750);
  camera->addChild(teethGroup);
  camera->addChild(upperStageGroup);
  camera->addChild(lowerStageGroup);

  const auto& views = report::modelViews();
  for (std::size_t i = 0; i < views.size(); ++i) {
    const QImage picture = report::captureModelView(
      *m_renderer, camera.get(), teethGroup, upperStageGroup, lowerStageGroup, static_cast<int>(i));
    // A failed capture drops its caption too; the other views keep their places because each has
    // its own box.
    if (picture.isNull())
      continue;
    m_painter->drawImage(views[i].picture, picture);
    m_painter->drawText(views[i].captionBox, Qt::AlignCenter, views[i].caption);
  }
  // The last view may have hidden one jaw, and the same nodes are used again after this page.
  report::showBothJaws(teethGroup, upperStageGroup, lowerStageGroup);
  drawPageFrame();
}

// Looks at one tooth along the z axis of its frame and returns the capture cropped to the model's
// columns and reduced. It renders whatever the masks of teethGroup let through, so the caller must
// hide the other teeth first. A null image means that no picture could be made.
QImage PDFDocDialog::renderToothPicture(osg::MatrixTransform* tooth, osg::Group* teethGroup)
{
  // OSG's product of a row vector and a matrix also adds the matrix's translation, so this is the
  // pure z axis only for a frame without one.
  const osg::Vec3d axis = osg::Vec3d(0.0, 0.0, 1.0) * geometry::toothFrame(tooth);
  // An axis of almost no length gives no viewing direction.
  if (axis.length() < 1e-6)
    return {};
  osg::Vec3d direction = axis;
  direction.normalize();
  // With a bounding radius of 5 the eye stands 17.5 units away from the tooth.
  const osg::Vec3d offset = direction * tooth->getBound().radius() * toothEyeDistance;
  // With row vectors the left matrix acts first: the tooth's frame is taken as it is and then
  // shifted along world axes. The capture needs the inverse of this placement as its view matrix.
  const osg::Matrixd eye = geometry::toothWorldFrame(tooth) * osg::Matrixd::translate(offset);

  const osg::ref_ptr<osg::Camera> camera =
    OffScreenRender::createViewCamera(toothPictureWidth, toothPictureHeight);
  camera->addChild(teethGroup);
  const QImage capture = m_renderer->capture(camera.get(), osg::Matrixd::inverse(eye),
                                             toothPictureWidth, toothPictureHeight);
  // Takes the shared teeth group off the temporary camera again.
  camera->removeChildren(0, camera->getNumChildren());
  if (capture.isNull())
    return {};
  const QImage cropped = cropToModel(capture.convertToFormat(QImage::Format_ARGB32));
  // A crop of 160 by 300 becomes 120 by 225; the premultiplied format suits blending by QPainter.
  return cropped
    .scaled(static_cast<int>(cropped.width() * toothPictureScale),
            static_cast<int>(cropped.height() * toothPictureScale), Qt::KeepAspectRatio,
            Qt::SmoothTransformation)
    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Draws the legend, then a row of tooth pictures for each jaw, then the two tables. The left edges
// found while laying out the pictures are used again for the red stripping marks, so the rows must
// be built before the stripping table. The table frames and headings appear in any case; the
// options decide only whether rows and marks are filled in.
void PDFDocDialog::drawAttachmentStrippingPage(osg::Group* teethGroup,
                                               const MatrixTransformList& visibleAttachments,
                                               OSGDesignModel* designModel,
                                               const std::vector<double>& upperStripping,
                                               const std::vector<double>& lowerStripping,
                                               const ReportOptions& options,
                                               const QString& stageKey, int beginStep, int endStep)
{
  drawSectionHeading(
    report::sectionTitle(m_sectionNumber, QStringLiteral("附件粘结和邻面去釉"), beginStep, endStep),
    stageKey);
  m_painter->drawText(QRect(0, 280, 2100, 200), centredTop,
                      QStringLiteral("附件粘结和邻面去釉示意图"));

  // Legend.
  m_painter->setPen(attachmentBlue);
  m_painter->setBrush(attachmentBlue);
  m_painter->drawRect(QRect(1600, 320, 30, 30));
  m_painter->setPen(strippingRed);
  m_painter->setBrush(strippingRed);
  m_painter->drawRect(QRect(1600, 380, 30, 30));
  m_painter->setPen(black);
  m_painter->setBrush(Qt::white);
  m_painter->setFont(textFont(8));
  m_painter->drawText(QRect(1670, 320, 200, 200), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("粘结附件"));
  m_painter->drawText(QRect(1670, 380, 200, 200), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("邻面去釉"));

  // One picture per tooth of each jaw, in the order of the jaw's gum border sets (the lower
  // jaw's reversed); the side before the midline ends exactly at it.
  struct JawRow
  {
    // Parallel to lefts: lefts[i] is the left edge of pictures[i].
    std::vector<QImage> pictures;
    std::vector<int> lefts;
    // Counts only right-side teeth that got a picture; strippingPairText needs it to name a pair.
    int rightTeeth = 0;
  };
  // Hides all teeth but one, renders it and goes on to the next set. Sets that are null, have no
  // matching tooth or give no picture are left out of the row. The masks are left as the last set
  // made them.
  const auto picturesOf = [&](const std::vector<BorderPointSet*>& sets, bool upper) {
    JawRow row;
    std::vector<int> widths;
    int leftWidth = 0;
    const QString rightCode = upper ? QStringLiteral("UR") : QStringLiteral("LR");
    for (BorderPointSet* set : sets) {
      if (!set)
        continue;
      osg::MatrixTransform* tooth = nullptr;
      for (unsigned int i = 0; i < teethGroup->getNumChildren(); ++i) {
        osg::Node* child = teethGroup->getChild(i);
        const bool match = toothCodeOf(child->getName()) == set->code;
        // A tooth and its attachments share a code, so both stay visible in the picture; the name
        // test below makes sure that the tooth itself, not an attachment, supplies the frame.
        child->setNodeMask(match ? 1 : 0);
        if (match && !tooth && child->getName().find("attach") == std::string::npos)
          tooth = child->asTransform() ? child->asTransform()->asMatrixTransform() : nullptr;
      }
      if (!tooth)
        continue;
      QImage picture = renderToothPicture(tooth, teethGroup);
      if (picture.isNull())
        continue;
      // Whatever is not on the right counts as lying before the midline. The sets must therefore
      // list that side first.
      if (set->code.contains(rightCode))
        ++row.rightTeeth;
      else
        leftWidth += picture.width();
      row.pictures.push_back(std::move(picture));
    }
    // With two left pictures 120 and 110 wide, x starts at 820, the second stands at 940 and the
    // first right tooth begins at 1050.
    int x = midline - leftWidth;
    for (const QImage& picture : row.pictures) {
      row.lefts.push_back(x);
      x += picture.width();
    }
    return row;
  };
  const std::vector<BorderPointSet*> upperSets = designModel->upperJaw().borderSetList();
  std::vector<BorderPointSet*> lowerSets = designModel->lowerJaw().borderSetList();
  std::reverse(lowerSets.begin(), lowerSets.end());
  const JawRow upper = picturesOf(upperSets, true);
  const JawRow lower = picturesOf(lowerSets, false);
  // picturesOf leaves just the last matched code visible, so the whole group is shown again here.
  for (unsigned int i = 0; i < teethGroup->getNumChildren(); ++i)
    teethGroup->getChild(i)->setNodeMask(1);
  for (std::size_t i = 0; i < upper.pictures.size(); ++i)
    m_painter->drawImage(upper.lefts[i], 600, upper.pictures[i]);
  for (std::size_t i = 0; i < lower.pictures.size(); ++i)
    m_painter->drawImage(lower.lefts[i], 850, lower.pictures[i]);

  // Jaw divider.
  QPen divider(dividerBlue, 4, Qt::CustomDashLine);
  // Dash lengths count in pen widths: at width 4 a dash is 20 units long and a gap 40.
  divider.setDashPattern({ 5, 10, 5, 10 });
  m_painter->setPen(divider);
  m_painter->drawLine(0, 830, 2000, 830);
  m_painter->setPen(QPen(dividerBlue, 4));
  m_painter->drawLine(midline, 810, midline, 850);

  // Attachment table.
  m_painter->setPen(black);
  m_painter->setBrush(Qt::NoBrush);
  m_painter->setFont(textFont(10));
  m_painter->drawText(QRect(0, 1300, 1050, 50), Qt::AlignCenter, QStringLiteral("附件粘结一览表"));
  m_painter->setPen(grey);
  m_painter->drawRect(QRect(150, 1400, 750, 1350));
  m_painter->drawLine(150, 1460, 900, 1460);
  // These edges and the outer ones at 150 and 900 are repeated in the text boxes below; move them
  // together.
  for (int x : { 250, 450, 700 })
    m_painter->drawLine(x, 1400, x, 2750);
  m_painter->setPen(black);
  m_painter->setFont(textFont(8));
  m_painter->drawText(QRect(150, 1400, 100, 60), Qt::AlignCenter, QStringLiteral("序号"));
  m_painter->drawText(QRect(250, 1400, 200, 60), Qt::AlignCenter, QStringLiteral("牙位号"));
  m_painter->drawText(QRect(450, 1400, 250, 60), Qt::AlignCenter, QStringLiteral("附件类型"));
  m_painter->drawText(QRect(700, 1400, 200, 60), Qt::AlignCenter, QStringLiteral("去除时间"));
  if (report::wants(options, report::attachmentsKey)) {
    // The list of start steps has one entry more than there are stages: four entries mean three
    // stages.
    const int stageCount = static_cast<int>(m_stageStartSteps.size()) - 1;
    // Rows follow at a pitch of 50 while their boxes are 60 high; neighbouring boxes overlap, but
    // the text is centred in each.
    int y = 1460;
    int number = 1;
    for (const osg::ref_ptr<osg::MatrixTransform>& attachment : visibleAttachments) {
      const QString name = QString::fromStdString(attachment->getName());
      const QString type = attachment->getNumChildren() > 0
                             ? QString::fromStdString(attachment->getChild(0)->getName())
                             : QString();
      const QString tooth = attachment->getNumParents() > 0
                              ? QString::fromStdString(attachment->getParent(0)->getName())
                              : QString();
      // Stages are looked up by the parent's name together with the attachment's own; without an
      // entry the removal cell stays blank.
      const auto stages = m_attachmentStages.find(report::attachmentOrigin(tooth, name));
      m_painter->drawText(QRect(150, y, 100, 60), Qt::AlignCenter, QString::number(number));
      m_painter->drawText(QRect(250, y, 200, 60), Qt::AlignCenter,
                          geometry::toothPositionText(name));
      m_painter->drawText(QRect(450, y, 250, 60), Qt::AlignCenter,
                          report::attachmentTypeCaption(type));
      if (stages != m_attachmentStages.end())
        m_painter->drawText(QRect(700, y, 200, 60), Qt::AlignCenter,
                            report::removalText(stages->second, stageCount));
      ++number;
      y += 50;
    }
  }

  // Stripping table.
  m_painter->setFont(textFont(10));
  m_painter->drawText(QRect(1050, 1300, 1050, 50), Qt::AlignCenter,
                      QStringLiteral("邻面去釉一览表"));
  m_painter->setPen(grey);
  m_painter->drawRect(QRect(1200, 1400, 750, 1350));
  m_painter->drawLine(1200, 1460, 1950, 1460);
  for (int x : { 1350, 1700 })
    m_painter->drawLine(x, 1400, x, 2750);
  m_painter->setPen(black);
  m_painter->setFont(textFont(8));
  m_painter->drawText(QRect(1200, 1400, 150, 60), Qt::AlignCenter, QStringLiteral("序号"));
  m_painter->drawText(QRect(1350, 1400, 350, 60), Qt::AlignCenter, QStringLiteral("去釉位置"));
  m_painter->drawText(QRect(1700, 1400, 250, 60), Qt::AlignCenter, QStringLiteral("去釉量"));
  if (report::wants(options, report::strippingKey)) {
    int y = 1460;
    // Captured by reference together with y, so the lower jaw's rows continue the upper jaw's
    // numbering.
    int number = 1;
    const auto drawPairs = [&](const std::vector<double>& values, const JawRow& row, bool isUpper) {
      const int pictures = static_cast<int>(row.pictures.size());
      for (int j = 0; j < static_cast<int>(values.size()); ++j) {
        // Values count from the right end of the row. With 14 pictures, value 0 belongs to picture
        // 13 and value 13 to picture 0; value 14 gives -1 and is skipped.
        const int picture = pictures - j - 1;
        // A skipped value uses up neither a row nor a number.
        if (values[j] < report::minimumStripping || picture < 0 || picture >= pictures)
          continue;
        const int x = row.lefts[static_cast<std::size_t>(picture)];
        const QString amount = report::strippingAmountText(values[j]);
        m_painter->setPen(strippingRed);
        m_painter->setBrush(strippingRed);
        // The mark stands on the picture's left edge, where it meets its neighbour.
        m_painter->drawRect(QRect(x, isUpper ? 600 : 950, 5, 150));
        m_painter->setPen(black);
        m_painter->setBrush(Qt::white);
        m_painter->drawText(QRect(1200, y, 150, 60), Qt::AlignCenter, QString::number(number));
        m_painter->drawText(QRect(1350, y, 350, 60), Qt::AlignCenter,
                            report::strippingPairText(isUpper, j, row.rightTeeth));
        m_painter->drawText(QRect(1700, y, 250, 60), Qt::AlignCenter, amount);
        // The box is centred on the mark: for x = 940 it runs from 840 to 1040, with the text
        // above the upper row or below the lower one.
        m_painter->drawText(QRect(x - 100, isUpper ? 450 : 1050, 200, 200), Qt::AlignCenter,
                            amount);
        ++number;
        y += 50;
      }
    };
    drawPairs(upperStripping, upper, true);
    drawPairs(lowerStripping, lower, false);
  }
  drawPageFrame();
}
