// Filleting the attachments into smooth, printable bodies.
#include "design/OSGDesignModel.h"

#include "design/OSGAttachmentModel.h"
#include "design/advanceProgress.h"

#include "geometry/materials.h"
#include "scene/QtOSGScene.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

// An attachment whose filleting failed.
constexpr double failedRed = 0.8;

} // namespace

// Collects the unfinished attachments first, then rebuilds them one by one, so the progress range
// is known before work starts. The result is false only when a rebuild failed; a model without
// attachments, or with all of them already optimised, gives true after a message.
bool OSGDesignModel::optimizeAttachments()
{
  const auto say = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
    if (m_messageBox)
      m_messageBox(icon, title, text, QMessageBox::Ok, QMessageBox::Ok);
  };
  int parts = 0;
  std::vector<OSGAttachmentModel*> pending;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : m_teeth) {
    // Child 0 is the tooth mesh, so counting starts at 1: a tooth with three children adds two
    // parts, whatever their type.
    for (unsigned int i = 1; i < tooth->getNumChildren(); ++i) {
      ++parts;
      auto* attachment = dynamic_cast<OSGAttachmentModel*>(tooth->getChild(i));
      if (attachment && !attachment->isOptimized())
        pending.push_back(attachment);
    }
  }
  if (parts == 0) {
    say(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("未添加附件"));
    return true;
  }
  if (pending.empty()) {
    say(QMessageBox::Warning, QStringLiteral("提示"), QStringLiteral("附件已全部优化"));
    return true;
  }

  QProgressDialog progress(QStringLiteral("正在优化附件"), QStringLiteral("取消"), 0,
                           static_cast<int>(pending.size()), m_scene);
  progress.setWindowTitle(QStringLiteral("优化进度"));
  progress.setFont(QFont(QStringLiteral("微软雅黑")));
  progress.setCancelButton(nullptr);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setValue(0);
  progress.show();
  // The rebuilds below run on this thread, so pending events are handled now to let the dialog
  // appear before the first one blocks it.
  QCoreApplication::processEvents();

  bool failed = false;
  for (OSGAttachmentModel* attachment : pending) {
    if (attachment->rebuild(attachment->parameters(), attachment->getMatrix(), false, true)) {
      if (m_modifiedFlag)
        *m_modifiedFlag = true;
    } else {
      // A failure is remembered but does not end the loop, so the remaining attachments still get
      // their turn and one message at the end covers all failures.
      failed = true;
      if (attachment->getNumChildren() > 0)
        geometry::setMaterialColor(attachment->getChild(0)->getOrCreateStateSet(), failedRed, 0.0,
                                   0.0, 1.0);
    }
    design::advanceProgress(&progress, 1);
  }
  // Closed before the error message, so that two modal windows do not compete for input.
  progress.close();
  if (failed)
    say(QMessageBox::Critical, QStringLiteral("错误"),
        QStringLiteral("附件优化失败，请检查未优化附件并再次尝试"));
  return !failed;
}
