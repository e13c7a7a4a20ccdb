# Every outside library the subsystems link, found once. Heavy kernels are wrapped in
# interface targets so a subsystem declares exactly which of them it uses.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/forms)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets OpenGL Concurrent Network PrintSupport
             Svg Xml Test LinguistTools)
find_package(OpenSceneGraph 3.6 REQUIRED COMPONENTS osgDB osgUtil osgGA osgViewer osgText osgFX
             osgAnimation osgManipulator)
find_package(PkgConfig REQUIRED)
find_package(GSL REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

add_library(sorvane_osg INTERFACE)
target_include_directories(sorvane_osg SYSTEM INTERFACE ${OPENSCENEGRAPH_INCLUDE_DIRS})
target_link_libraries(sorvane_osg INTERFACE ${OPENSCENEGRAPH_LIBRARIES})

find_package(OpenCASCADE REQUIRED)
add_library(sorvane_occt INTERFACE)
target_include_directories(sorvane_occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
target_link_libraries(sorvane_occt INTERFACE TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKTopAlgo
                      TKGeomAlgo TKPrim TKBO TKBool TKFillet TKFeat TKOffset TKMesh TKService TKV3d)

find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(OpenMesh REQUIRED)
find_package(CGAL REQUIRED)
add_library(sorvane_mesh INTERFACE)
target_link_libraries(sorvane_mesh INTERFACE OpenMeshCore CGAL::CGAL Eigen3::Eigen)
target_compile_definitions(sorvane_mesh INTERFACE _USE_MATH_DEFINES CGAL_EIGEN3_ENABLED)
# Adding a vertex default-constructs OpenMesh's point, whose coordinates are unset by design until
# written; GCC 12 flags that inside the library's inlined code in every user.
target_compile_options(sorvane_mesh INTERFACE -Wno-maybe-uninitialized)

find_package(Bullet REQUIRED)
add_library(sorvane_bullet INTERFACE)
target_include_directories(sorvane_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(sorvane_bullet INTERFACE ${BULLET_LIBRARIES})

find_package(QuaZip-Qt5 REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Qt5Keychain REQUIRED)
pkg_check_modules(POPPLER_QT5 REQUIRED IMPORTED_TARGET poppler-qt5)
find_package(GTest)
find_package(benchmark)
