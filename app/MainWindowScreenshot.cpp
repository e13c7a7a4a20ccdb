// The captioned screenshot of the 3D view.
#include "app/MainWindow.h"

#include "app/OpenCase.h"
#include "app/UserPrompts.h"
#include "design/OSGDesignModel.h"
#include "geometry/imageToQImage.h"
#include "platform/OwnFileWriter.h"
#include "platform/safeFileName.h"
#include "scene/QtOSGScene.h"

#include "ui_MainWindow.h"

#include <osg/Image>

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QPainter>

#include <utility>

namespace {

// The caption is laid out in pixels of the captured picture. The logo spans 60 to at most 124
// across and the text starts at 160, so the two cannot overlap.
constexpr int logoWidth = 64;
constexpr int logoLeft = 60;
// Ten less than `captionRise`, so the logo's top lies 10 pixels inside the strip and never touches
// the view's picture.
constexpr int logoRaise = 70;
// How far the first caption line starts above the logo's own height from the bottom.
constexpr int captionRise = 80;
constexpr int textLeft = 160;
constexpr int textHeight = 20;
constexpr int captionPointSize = 13;
const QColor captionRed(204, 0, 0);

// Digits and hyphens only, so the same text serves both the caption and the suggested file name.
QString today()
{
  return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A description the case does not have gives an empty string, so its caption line shows the label
// alone.
QString entry(const std::vector<std::string>& descriptions, std::size_t index)
{
  return index < descriptions.size() ? QString::fromStdString(descriptions[index]) : QString();
}

// The steps short-circuit: the commit is reached only when the file opened and the whole PNG was
// encoded.
bool writePng(const QImage& image, const QString& path)
{
  if (image.isNull())
    return false;
  platform::OwnFileWriter file(path);
  return file.open() && image.save(file.device(), "PNG") && file.commit();
}

} // namespace

// Replaces `image` with a taller one, so the caller must pass a picture that is not null. A
// missing logo becomes a null pixmap of height 0, which also avoids dividing by a zero width.
void MainWindow::paintCaption(QImage& image, const std::vector<std::string>& descriptions)
{
  const QImage logo(QStringLiteral(":/Resources/sorvane-logo-gray.png"));
  const QPixmap scaled =
    logo.isNull() ? QPixmap()
                  : QPixmap::fromImage(logo).scaled(logoWidth, logoWidth * logo.height() / logo.width(),
                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // The caption gets a strip of its own below the view's picture: drawn over the picture it
  // covers the model wherever the view is narrow, as with the side bar open.
  const int viewHeight = image.height();
  // With a view 600 high and a logo scaled to 64, the result is 744 high and `bottom` is 680: the
  // first line starts at 600, the logo at 610.
  QImage captioned(image.width(), viewHeight + captionRise + scaled.height(), image.format());
  // A new QImage holds undefined pixels, so the strip must be filled before anything is drawn.
  captioned.fill(Qt::white);
  const int bottom = captioned.height() - scaled.height();
  const int width = captioned.width();

  QPainter painter(&captioned);
  painter.drawImage(0, 0, image);
  painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  painter.drawPixmap(logoLeft, bottom - logoRaise, scaled);
  painter.setFont(QFont(QStringLiteral("宋体"), captionPointSize));
  const auto line = [&](int raise, const QString& text) {
    painter.drawText(QRect(textLeft, bottom - raise, width, textHeight), Qt::AlignLeft, text);
  };
  line(captionRise, QStringLiteral("患者姓名：") + entry(descriptions, 0));
  line(60, QStringLiteral("建档日期：") + entry(descriptions, 1));
  painter.setPen(captionRed);
  line(35, QStringLiteral("渲染日期：") + today());
  line(15, QStringLiteral("渲染版本：Sorvane System ") + appVersion());
  // The painter must let go of `captioned` before the image is moved out from under it.
  painter.end();
  image = std::move(captioned);
}

// Every way out after the capture starts removes the hook, which would otherwise go on filling the
// image at each frame.
void MainWindow::on_actionScreenshot_triggered()
{
  QtOSGScene* view = m_ui->sceneView;
  // The hook fills the image at each frame drawn while the save dialog is open.
  osg::ref_ptr<osg::Image> image = view->captureScreen();
  std::vector<std::string> descriptions;
  if (view->hasModel("ANIMATIONMODEL") || view->hasModel("DESIGNMODEL"))
    descriptions = m_openCase->designModel()->getDescriptions();
  if (descriptions.empty()) {
    view->removeCaptureCallback();
    return;
  }

  // One `arg` call with all four texts substitutes them in a single pass, so a "%1" inside a
  // description is not taken for a placeholder.
  const QString name = QStringLiteral("%1-%2-%3-%4.png")
                         .arg(QStringLiteral("Sorvane System截图"),
                              platform::safeFileName(entry(descriptions, 0)), today(),
                              QString::number(m_screenshotNumber));
  const QString suggestion =
    userDir() + QDir::separator() + QLatin1Char('/') + name;
  const QString path = m_prompts->saveFileName(this, QStringLiteral("保存截图"), suggestion,
                                               QStringLiteral("PNG图片(*.png)"));
  if (path.isEmpty()) {
    view->removeCaptureCallback();
    return;
  }

  QImage picture = geometry::imageToQImage(image.get());
  const bool captured = !picture.isNull();
  if (captured)
    paintCaption(picture, descriptions);
  view->removeCaptureCallback();
  if (!captured || !writePng(picture, path)) {
    m_prompts->warning(this, QStringLiteral("保存失败"), QStringLiteral("无法保存截图文件"));
    return;
  }
  // Counted only after a successful write, so a cancelled or failed save is offered the same
  // number again.
  ++m_screenshotNumber;
  const QString saved = QStringLiteral("文件 %1 已保存").arg(path);
  m_ui->statusBar->showMessage(saved);
  qDebug().noquote() << saved;
}
