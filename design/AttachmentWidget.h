#pragma once

#include "design/AttachmentModelPar.h"

#include <osg/Matrixd>
#include <osg/observer_ptr>
#include <osg/ref_ptr>

#include <QPointer>
#include <QWidget>

#include <memory>

class OSGAttachmentModel;
class OSGDesignModel;
class QColor;
class QDoubleSpinBox;
class QSlider;

namespace Ui {
class AttachmentWidget;
}

// The size editor panel of one attachment shape: a title and one row (icon, label, slider, spin
// box) per size parameter of that shape. Rows the shape has no use for are removed. The fields
// show lengths and widths as full sizes (twice the stored half sizes, mm), the height as half the
// stored depth (mm) and the splits as fractions 0 to 1; a slider stands at 100 times its field.
//
// With "实时预览" ticked every field change rebuilds the bound attachment at once; without it the
// fields only move until "应用". Each successful rebuild is reported by `attachEdited` so that it
// becomes an undo step; a failed one puts the attachment's own values back into the fields. An
// attachment of the panel's design (`setDesignModel`) is rebuilt through the design's
// `editAttachment`: the first edit of one an earlier stage lists makes it the working stage's own
// copy and is reported by the design.
class AttachmentWidget : public QWidget
{
  Q_OBJECT

public:
  // `shape` is an AttachmentShape code; an unknown code keeps the form's rows and texts.
  explicit AttachmentWidget(int shape, QWidget* parent = nullptr);
  ~AttachmentWidget() override;

  int shape() const { return m_shape; }

  // The design whose attachments the panel edits (not owned; null: attachments are rebuilt on
  // their own, as outside a case).
  void setDesignModel(OSGDesignModel* design);

  // Binds `attachment` (not owned; null unbinds) and fills the fields from its parameters. The
  // length and width fields are limited to 0.8 times the owner tooth's size (description 10, 0
  // when the tooth has none), and the shape's dependent fields to their shares of those. An
  // attachment destroyed later leaves the panel unbound.
  void setAttachment(OSGAttachmentModel* attachment);

  // Reads the options "attachPreview" and "attachKeepScale" from the settings (absent, empty,
  // "0" and "false" mean off), enables "应用" and "取消" only without preview, and resets the
  // status line to "参数正常".
  void loadOptions();

  // Forgets the bound attachment; the fields keep their values.
  void clearAttachment();

  // Rebuilds the bound attachment with `par` at its present matrix (no shrinking, plain body).
  // On success the status line turns to "参数正常" and `attachEdited` carries the matrix and
  // parameters from before the rebuild (unless the design reported the edit); on failure the fields
  // show the attachment's unchanged values again, the status line turns red and nothing is emitted.
  // Unbound: does nothing.
  void applyParameters(AttachmentModelPar par);

signals:
  // After a successful rebuild of `movedGeode`: its matrix and parameters before it. The
  // references live only during the emission, so connections must be direct.
  void attachEdited(OSGAttachmentModel* movedGeode, osg::Matrixd& movedFromMatrix,
                    AttachmentModelPar& editFromPar);

public slots:
  // Shows the bound attachment's stored parameters in the fields again without rebuilding
  // (discarding unapplied edits, or following a change made elsewhere). Unbound: does nothing.
  void on_cancel_clicked();

protected:
  // The one call that changes the attachment's body; a test replaces it to watch the requests.
  // False when no body could be built, with the attachment unchanged.
  virtual bool rebuildAttachment(OSGAttachmentModel& attachment, const AttachmentModelPar& par,
                                 const osg::Matrixd& matrix);

private slots:
  void on_height_SpinBox_valueChanged(double value);
  void on_length_SpinBox_valueChanged(double value);
  void on_width_SpinBox_valueChanged(double value);
  void on_length2_SpinBox_valueChanged(double value);
  void on_hor_split_SpinBox_valueChanged(double value);
  void on_ver_split_SpinBox_valueChanged(double value);
  void on_applyEdit_clicked();
  void on_preview_toggled(bool checked);
  void on_keepRatio_toggled(bool checked);
  void on_height_Slider_sliderMoved(int position);
  void on_length2_Slider_sliderMoved(int position);
  void on_length_Slider_sliderMoved(int position);
  void on_width_Slider_sliderMoved(int position);
  void on_hor_split_Slider_sliderMoved(int position);
  void on_ver_split_Slider_sliderMoved(int position);

private:
  // The fields that follow the "length" field: the ellipse's width and the trapezium's top width.
  // True for each one whose value had to be lowered to its new maximum.
  struct DependentClamps
  {
    bool width = false;
    bool length2 = false;
  };
  DependentClamps limitLengthDependents();
  // The bound attachment while a field change is to rebuild it at once (bound, preview ticked,
  // not writing its own fields); null otherwise.
  osg::ref_ptr<OSGAttachmentModel> previewTarget() const;
  void showStoredParameters(const OSGAttachmentModel& attachment);
  void setTip(const QColor& colour, const QString& text);
  bool keepRatioOn() const;

  std::unique_ptr<Ui::AttachmentWidget> m_ui;
  int m_shape = 0;
  osg::observer_ptr<OSGAttachmentModel> m_attachment;
  QPointer<OSGDesignModel> m_design;
  // Set while the panel writes its own fields, so that those writes rebuild nothing.
  bool m_updating = false;
};
