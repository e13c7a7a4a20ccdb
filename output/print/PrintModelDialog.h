#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <QDialog>
#include <QString>

#include <functional>

class OSGDesignModel;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class PrintFolderPlan;
class QtOSGScene;
class SurfaceText;
struct PrintRange;
struct PrintStages;

// The 3D-print panel drawn over the 3D view: label size and height, base and undercut height,
// the printed steps and jaws, one embossed label per jaw placed by picking a tooth, the preview
// and the start of the export into the case's "打印" folder.
class PrintModelDialog : public QDialog
{
  Q_OBJECT

public:
  // How the panel reaches the window: the design model of the open case, switching its panels
  // while a label is picked, the stages of the open case, and keeping the view as the user sees
  // it now: the function returned puts it back. The panel moves the case beside itself and a
  // label pick turns the view; the jaws, the camera and the picked tooth the user had come back
  // when the panel closes, and (the case framed beside the panel again) when an export ends
  // unfinished.
  struct Owner
  {
    OSGDesignModel* designModel = nullptr;
    std::function<void(bool)> setPanelsEnabled;
    std::function<PrintStages()> printStages;
    std::function<std::function<void()>()> keepView;
  };

  PrintModelDialog(Owner owner, const QString& caseFolder, int printSteps, QtOSGScene* scene);
  ~PrintModelDialog() override;

  // Places the label of the jaw being picked at widget point (x, y) of the view, on the tooth
  // there, which becomes the picked tooth; false (with a warning) when no tooth of that jaw is
  // there or the label does not fit.
  bool addLabel(int x, int y);
  // Takes the jaw's ("U" or "L") label off its tooth.
  void removeLabel(const QString& jaw);
  // The panel and the window's panels after a pick.
  void setInputsEnabled(bool enable);

  const QString& outputDir() const { return m_outputDir; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void buildForm();
  void startLabelPick(const QString& jaw);
  void startOutput();
  // The steps and jaws chosen; false, with the user told, when the choice cannot be printed.
  bool readRange(PrintRange& range);
  // Asks whether to export into a folder that holds files, naming those the export removes.
  bool confirmReplacing(const PrintFolderPlan& plan);
  void preview();
  void restoreView();
  void frameCase();
  void offerOutputFolder();

  Owner m_owner;
  QtOSGScene* m_scene = nullptr;
  QString m_outputDir;
  QString m_pickJaw;
  std::function<void()> m_restoreView; // the view as the user had it when the panel showed
  bool m_exportDone = false;
  osg::ref_ptr<osg::MatrixTransform> m_upperLabelTooth;
  osg::ref_ptr<osg::MatrixTransform> m_lowerLabelTooth;
  osg::ref_ptr<SurfaceText> m_upperLabel;
  osg::ref_ptr<SurfaceText> m_lowerLabel;

  QDoubleSpinBox* m_labelHeight = nullptr;
  QDoubleSpinBox* m_labelSize = nullptr;
  QDoubleSpinBox* m_modelHeight = nullptr;
  QDoubleSpinBox* m_fixHeight = nullptr;
  QSpinBox* m_printStep = nullptr;
  QSpinBox* m_beginStep = nullptr;
  QSpinBox* m_endStep = nullptr;
  QCheckBox* m_printUpper = nullptr;
  QCheckBox* m_printLower = nullptr;
  QRadioButton* m_defaultPrint = nullptr;
  QRadioButton* m_customPrint = nullptr;
  QPushButton* m_unlockStep = nullptr;
  QLabel* m_upperLabelInfo = nullptr;
  QLabel* m_lowerLabelInfo = nullptr;
  QPushButton* m_addUpperLabel = nullptr;
  QPushButton* m_addLowerLabel = nullptr;
  QPushButton* m_deleteUpperLabel = nullptr;
  QPushButton* m_deleteLowerLabel = nullptr;
};
