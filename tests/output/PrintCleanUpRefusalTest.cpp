// The print dialog over a case whose attachment clean-up fails: the user is told which
// attachments, and no file is written from the model that was not cleaned.
#include "printFixture.h"

#include "output/print/OutputModelDialog.h"
#include "output/print/printSteps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <new>

namespace {

// An attachment body the clean-up cannot read: reading it runs out of memory.
class UnreadableBody : public osg::Group
{
public:
  void traverse(osg::NodeVisitor&) override { throw std::bad_alloc(); }
};

// Puts an unreadable body in place of the body of the first attachment of the tooth; returns
// the attachment's name (empty when the tooth has none).
QString spoilFirstAttachment(osg::MatrixTransform& tooth, osg::ref_ptr<osg::Node>& spoilt)
{
  for (unsigned int i = 1; i < tooth.getNumChildren(); ++i) {
    osg::Group* attachment = tooth.getChild(i)->asGroup();
    if (!attachment || attachment->getNumChildren() == 0 ||
        !QString::fromStdString(attachment->getName()).contains("attach", Qt::CaseInsensitive))
      continue;
    osg::Node* body = attachment->getChild(0);
    osg::ref_ptr<UnreadableBody> unreadable = new UnreadableBody;
    unreadable->setName(body->getName());
    unreadable->addChild(body);
    attachment->replaceChild(body, unreadable.get());
    spoilt = unreadable;
    return QString::fromStdString(attachment->getName());
  }
  return {};
}

} // namespace

TEST(PrintCleanUpRefusal, noFileIsWrittenWhenAnAttachmentCannotBeCleaned)
{
  PrintCase staged = loadPrintCase(qEnvironmentVariable("SORVANE_TEST_DATA") +
                                     QStringLiteral("/cases/three-stages.ivex"),
                                   { 4, 4, 2 });
  ASSERT_TRUE(staged.model);
  // One attachment of each jaw, in the order of the tooth list, as the message names them.
  QStringList spoilt;
  std::vector<osg::ref_ptr<osg::Node>> bodies;
  bool lowerDone = false;
  bool upperDone = false;
  for (const osg::ref_ptr<osg::MatrixTransform>& tooth : staged.model->teeth()) {
    bool& done = tooth->getName().find("LL") != std::string::npos ||
                     tooth->getName().find("LR") != std::string::npos
                   ? lowerDone
                   : upperDone;
    osg::ref_ptr<osg::Node> body;
    const QString name = done ? QString() : spoilFirstAttachment(*tooth, body);
    if (name.isEmpty())
      continue;
    done = true;
    spoilt << name;
    bodies.push_back(body);
  }
  ASSERT_EQ(spoilt.size(), 2);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  OutputModelDialog dialog(staged.model.get(), nullptr, nullptr, dir.path(), nullptr);
  QSignalSpy ended(&dialog, &OutputModelDialog::outputEnd);
  QStringList told;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&told] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told << box->windowTitle() + QStringLiteral(": ") + box->text();
      box->accept();
    }
  });
  answer.start(10);
  PrintRange range;
  range.endStep = range.printCount = 10;
  dialog.exportPrintFiles(staged.stages, range);
  answer.stop();

  // Only the refusal: the export never starts.
  const QString refusal =
    QStringLiteral("错误: 附件预处理失败，未输出打印文件：") + spoilt.join(QStringLiteral("、"));
  EXPECT_EQ(told.join('\n').toStdString(), refusal.toStdString());
  EXPECT_EQ(ended.count(), 1);
  EXPECT_FALSE(dialog.finished);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // The bodies that failed stay as they were, under their attachments.
  for (const osg::ref_ptr<osg::Node>& body : bodies)
    EXPECT_EQ(body->getNumParents(), 1u);
}
