#pragma once

#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <QDialog>

class QtOSGScene;

// The upper and the lower print model side by side, each turned as its print file is and with
// the centre of its base plane at the origin of its view. Modal; deletes itself when closed,
// and lets the main view redraw again then.
class PrintPreviewDialog : public QDialog
{
  Q_OBJECT

public:
  explicit PrintPreviewDialog(QtOSGScene* mainView);

  // Shows `upper` in the left view and `lower` in the right one (see `wrapModel`), each framed
  // whole by its view once the dialog is shown.
  void setModels(osg::Node* upper, osg::Node* lower);

  // The model lit with specular highlights in the preview colour, turned by `rotation` and moved
  // so that the point of its base plane (description 0, model Y) below its centre lies at the
  // origin.
  static osg::ref_ptr<osg::MatrixTransform> wrapModel(const osg::Matrixd& rotation,
                                                      osg::Node* model);

  QtOSGScene* upperView() const { return m_upperView; }
  QtOSGScene* lowerView() const { return m_lowerView; }

  // Escape closes as the close button does, so the main view redraws again.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // Looks at the model's bounding sphere from as far as the view needs to show all of it, in
  // the narrower of its two directions.
  static void frameModel(QtOSGScene* view, const osg::Node* model);

  QtOSGScene* m_mainView = nullptr;
  osg::ref_ptr<osg::Node> m_upperModel;
  osg::ref_ptr<osg::Node> m_lowerModel;
  QtOSGScene* m_upperView = nullptr;
  QtOSGScene* m_lowerView = nullptr;
};
