#pragma once

#include "output/print/PrintExport.h"

#include <osg/Group>
#include <osg/ref_ptr>

#include <QProgressDialog>

class OSGDesignModel;
class SurfaceText;

// The progress of one print export, run in the GUI thread with events let in between its
// steps. Closing it asks whether to cancel; the export notices at its next check.
class OutputModelDialog
  : public QProgressDialog
  , public PrintProgress
{
  Q_OBJECT

public:
  OutputModelDialog(OSGDesignModel* design, SurfaceText* upperLabel, SurfaceText* lowerLabel,
                    QString outputDir, QWidget* parent);

  // Cleans the attachments, then writes the files of the range (see `PrintExport`); reports an
  // attachment the clean-up failed on (nothing is written then), what failed in the export
  // (`PrintExport::failureText`) and a cancel ("文件输出已取消").
  void exportPrintFiles(const PrintStages& stages, const PrintRange& range);

  // Cleans the attachments, then builds the two print models of the present pose for the
  // preview (see `output::buildPreview`); an empty group when the kernel fails on a model.
  osg::ref_ptr<osg::Group> buildPreview(double modelHeight, double fixHeight);

  bool finished = false;
  bool cancelRequested_ = false;

  void setRange(int maximum) override;
  void setText(const QString& text) override;
  void advance() override;
  void wait() override;
  bool cancelRequested() const override { return cancelRequested_; }

  // Escape asks as closing does, instead of hiding the dialog while the export goes on.
  void reject() override;

signals:
  void outputEnd();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  OSGDesignModel* m_design = nullptr;
  SurfaceText* m_upperLabel = nullptr;
  SurfaceText* m_lowerLabel = nullptr;
  QString m_outputDir;
};
