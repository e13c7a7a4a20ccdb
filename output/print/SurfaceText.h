#pragma once

#include <osg/MatrixTransform>

#include <QString>

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <string>

// The embossed step number on one tooth of a printed jaw model: a matrix transform whose single
// child is a solid of raised digits following the tooth surface. The frame's x-y plane holds the
// text (reading along +x), +z points out of the tooth towards the viewer at placement. The slab
// that follows the tooth is computed once when the label is placed; every later text is cut by
// the same slab. Reports the class name of a plain matrix transform.
//
// Because the slab is a height field over the frame's x-y plane, the cut is made by draping the
// flat, triangulated digits over its top and bottom instead of a solid boolean, which costs
// seconds per text on a filled surface; the boolean remains where draping finds no height.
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

  // The label geometry for `text` without changing the node: a closed mesh in the label's frame,
  // null for "00" or when nothing can be built. Safe to call from several threads at once.
  osg::ref_ptr<osg::Geode> labelGeode(const std::string& text) const;

  double labelSize() const { return m_labelSize; }
  double labelHeight() const { return m_labelHeight; }
  const TopoDS_Shape& labelBase() const { return m_labelBase; }

protected:
  ~SurfaceText() override;

private:
  // The text solid, z from −3h to 3h, centred on the frame's origin; null when it cannot be
  // built.
  TopoDS_Shape textSolid(const std::string& text) const;
  // The flat outline faces of the text in the frame's x-y plane, centred on the origin.
  TopoDS_Shape textOutline(const std::string& text) const;
  osg::ref_ptr<osg::Geode> drapedText(const std::string& text) const;
  osg::ref_ptr<osg::Geode> cutText(const std::string& text) const;
  void setGeometry(osg::Node* geometry);
  void removeGeometry();

  TopoDS_Shape m_labelBase;
  TopoDS_Face m_labelFace;
  double m_halfWidth = 0.0;
  double m_halfHeight = 0.0;
  double m_labelSize = 0.0;
  double m_labelHeight = 0.0;
  QString m_fontPath;
};
