# The standard library's, Qt's and OpenSceneGraph's headers are most of what each of our sources
# parses. Each target parses them once into a precompiled header; the test programs of one kind
# share the one their support library makes.
set(SORVANE_PCH_CORE
  <algorithm> <array> <cmath> <functional> <map> <memory> <string> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QObject> <QPointer> <QString>
  <QStringList> <QVector>
  <osg/Array> <osg/Geode> <osg/Geometry> <osg/Group> <osg/MatrixTransform> <osg/Matrixd>
  <osg/Node> <osg/Vec3d> <osg/ref_ptr>)
set(SORVANE_PCH_WIDGETS
  <QApplication> <QDialog> <QImage> <QLabel> <QMessageBox> <QPainter> <QPushButton> <QWidget>)

# The file AUTOMOC generates for a target holds no code of ours in most targets that share a
# header, yet loading the header would cost it seconds.
function(sorvane_moc_without_precompiled target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# WIDGETS adds Qt's widget headers for targets that link Qt5::Widgets.
function(sorvane_precompile target)
  cmake_parse_arguments(ARG "WIDGETS" "" "EXTRA" ${ARGN})
  set(headers ${SORVANE_PCH_CORE} ${ARG_EXTRA})
  if(ARG_WIDGETS)
    list(APPEND headers ${SORVANE_PCH_WIDGETS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
