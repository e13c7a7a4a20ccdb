#pragma once

#include <osg/MatrixTransform>

#include <QString>

#include <TopoDS_Shape.hxx>

#include <string>

// The embossed step number on one tooth of a printed jaw model: a matrix transform whose single
// child is a solid of raised digits following the tooth surface. The frame's x-y plane holds the
// text (reading along +x), +z points out of the tooth towards the viewer at placement. The slab
// that follows the tooth is computed once when the label is placed; every later text is cut by
// the same slab. Reports the class name of a plain matrix transform.
class SurfaceText : public osg::MatrixTransform
{
public:
  // A green, two-side lit label without geometry; the font is the project's bold text face.
  SurfaceText();

  // The font file the label is built with; empty means no font (nothing can be built).
  void setFontPath(const QString& path) { m_fontPath = path; }
  const QString& fontPath() const { return m_fontPath; }

  // Builds the label showing "01" on `tooth` at `placement` (world frame of the label): the text
  // of size `size1` (mm) cut by a slab of half extents 0.6 × size1 by 0.6 × size2 draped over
  // the tooth, `height` above and below its surface. False, without geometry, when the slab
  // cannot be draped there (the square reaches off the tooth), when the text and the slab have
  // nothing in common, when the font is missing, or on a kernel failure.
  bool buildLabel(osg::MatrixTransform* tooth, const osg::Matrixd& placement, double size1,
                  double size2, double height);

  // Rebuilds the geometry for `text` (only digits are expected) over the stored slab; "00"
  // removes it. A missing font or a kernel failure leaves the label without geometry; the
  // result tells whether geometry is shown.
  bool buildLabelMesh(const std::string& text);

  double labelSize() const { return m_labelSize; }
  double labelHeight() const { return m_labelHeight; }
  const TopoDS_Shape& labelBase() const { return m_labelBase; }

protected:
  ~SurfaceText() override;

private:
  // The text solid, z from −3h to 3h, centred on the frame's origin; null when it cannot be
  // built.
  TopoDS_Shape textSolid(const std::string& text) const;
  void setGeometry(osg::Node* geometry);
  void removeGeometry();

  TopoDS_Shape m_labelBase;
  double m_labelSize = 0.0;
  double m_labelHeight = 0.0;
  QString m_fontPath;
};
