/*
 * Checks that the OpenGL texts are filled both when no context is current and when the caller has
 * one, and that the query leaves the current context as it found it.
 */
#include "dialogs/systemInfo.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>

TEST(SystemInfoGl, OpenGlStringsComeFromAShortLivedContextWhenNoneIsCurrent)
{
  // A context left current would send the query down the other path.
  ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
  const SystemInfo info = dialogs::getSystemInfo();
  for (const char* key : { "openglinfo", "openglversion", "openglcorp" })
    EXPECT_FALSE(info.value(QLatin1String(key)).isEmpty()) << key;
  EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
  EXPECT_FALSE(info.value("screeninfo").isEmpty());
}

TEST(SystemInfoGl, ACurrentContextIsReadAndStaysCurrent)
{
  // Stands in for a window, which this test does not open.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  ASSERT_TRUE(context.create());
  ASSERT_TRUE(context.makeCurrent(&surface));
  const dialogs::OpenGlStrings strings = dialogs::getOpenGlStrings();
  EXPECT_EQ(QOpenGLContext::currentContext(), &context);
  EXPECT_FALSE(strings.renderer.isEmpty());
  EXPECT_FALSE(strings.version.isEmpty());
  EXPECT_FALSE(strings.vendor.isEmpty());
  context.doneCurrent();
}
