/*
 * Gathers facts about the host as display texts, from Qt, from /proc and from OpenGL. The get...
 * functions do the reading and hand raw text or numbers to the parsing and formatting functions at
 * the end, which touch no system state and can be called with sample input. A fact that can't be
 * read from /proc, the screen or OpenGL becomes an empty text rather than an error. getSystemInfo
 * calls the single getters and files their results under fixed keys.
 */
#include "dialogs/systemInfo.h"

#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#include <cmath>

namespace dialogs {
namespace {

// Shifting right by 20 divides by 1,048,576.
constexpr int mebibyteShift = 20;
// The "kB" in /proc/meminfo stands for 1024 bytes.
constexpr quint64 bytesPerKilobyte = 1024;

// A file that can't be opened gives an empty text, in which the parsers find no match.
QString readProcText(const QString& path)
{
  QFile file(path);
  // /proc files report a size of 0, so they are read to their end rather than by size.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return QString();
  return QString::fromUtf8(file.readAll());
}

// qGuiApp casts whatever application exists; a core-only program has no screens and no OpenGL.
bool hasGuiApplication()
{
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Needs a current context. glGetString may return null, which becomes an empty text.
QString glString(QOpenGLFunctions* functions, GLenum name)
{
  const auto* text = reinterpret_cast<const char*>(functions->glGetString(name));
  return text ? QString::fromUtf8(text) : QString();
}

// `context` must be current on the calling thread, as the GL calls act on the current context.
OpenGlStrings readCurrentContext(QOpenGLContext* context)
{
  QOpenGLFunctions* functions = context->functions();
  return { glString(functions, GL_RENDERER), glString(functions, GL_VERSION),
           glString(functions, GL_VENDOR) };
}

} // namespace

// Each key is inserted even when its fact is unknown, with an empty text as value.
SystemInfo getSystemInfo()
{
  SystemInfo info;
  info.insert(QStringLiteral("sysversion"), QSysInfo::prettyProductName());
  info.insert(QStringLiteral("syskernal"), QSysInfo::kernelVersion());
  info.insert(QStringLiteral("systype"), getSystemType());
  info.insert(QStringLiteral("cpuinfo"), getCpuInfo());
  info.insert(QStringLiteral("memoryinfo"), getMemoryInfo());
  info.insert(QStringLiteral("screeninfo"), getScreenInfo());
  const OpenGlStrings gl = getOpenGlStrings();
  info.insert(QStringLiteral("openglinfo"), gl.renderer);
  info.insert(QStringLiteral("openglversion"), gl.version);
  info.insert(QStringLiteral("openglcorp"), gl.vendor);
  return info;
}

QString getCpuInfo()
{
  return cpuModelName(readProcText(QStringLiteral("/proc/cpuinfo")));
}

QString getScreenInfo()
{
  const QScreen* screen = hasGuiApplication() ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen)
    return QString();
  // The refresh rate is rounded, not cut: 59.94 is shown as 60.
  const QRect geometry = screen->geometry();
  return screenText(geometry.width(), geometry.height(),
                    static_cast<int>(std::lround(screen->refreshRate())));
}

QString getSystemType()
{
  // Qt reports the kernel's machine here, so a 32-bit build on a 64-bit system still says 64.
  return systemTypeOf(QSysInfo::currentCpuArchitecture());
}

QString getMemoryInfo()
{
  const quint64 total =
    meminfoBytes(readProcText(QStringLiteral("/proc/meminfo")), QStringLiteral("MemTotal"));
  // Zero means the field was not found, so no size is shown instead of "0MB".
  return total == 0 ? QString() : memoryText(total);
}

QString getMemoryLoad()
{
  // Read once, so that both figures come from the same moment.
  const QString meminfo = readProcText(QStringLiteral("/proc/meminfo"));
  return memoryLoadText(meminfoBytes(meminfo, QStringLiteral("MemTotal")),
                        meminfoBytes(meminfo, QStringLiteral("MemAvailable")));
}

OpenGlStrings getOpenGlStrings()
{
  if (QOpenGLContext* current = QOpenGLContext::currentContext())
    return readCurrentContext(current);
  // The 3D view's context is current only while it draws; a context of our own, made current on
  // an off-screen surface and dropped again, reads the same implementation at any time.
  if (!hasGuiApplication() || QThread::currentThread() != QCoreApplication::instance()->thread())
    return {};
  // Qt may back this surface with a hidden window, which must be made on the GUI thread; hence the
  // thread test above. Declared before the context, it is also destroyed after it.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
    return {};
  // Copied while the context is still current; the driver's own strings need not outlive it.
  const OpenGlStrings strings = readCurrentContext(&context);
  context.doneCurrent();
  return strings;
}

// Takes the first match, so a machine with many processors gives one name. Without such a line the
// result is empty.
QString cpuModelName(const QString& cpuinfo)
{
  static const QRegularExpression modelLine(QStringLiteral("^model name\\s*: ?([^\\n]*)$"),
                                            QRegularExpression::MultilineOption);
  return modelLine.match(cpuinfo).captured(1);
}

// "MemTotal: 16384 kB" gives 16384 * 1024 = 16777216. A missing field captures nothing, which
// converts to 0. Escaping keeps brackets in a field name from acting as pattern syntax.
quint64 meminfoBytes(const QString& meminfo, const QString& field)
{
  const QRegularExpression line(
    QStringLiteral("^%1:\\s*(\\d+) kB$").arg(QRegularExpression::escape(field)),
    QRegularExpression::MultilineOption);
  return line.match(meminfo).captured(1).toULongLong() * bytesPerKilobyte;
}

// Drops the fraction: 16777216 bytes give "16MB".
QString memoryText(quint64 bytes)
{
  return QString::number(bytes >> mebibyteShift) + QStringLiteral("MB");
}

QString memoryLoadText(quint64 totalBytes, quint64 availableBytes)
{
  // Guards the division by zero and the unsigned subtraction, which would wrap to a huge number.
  if (totalBytes == 0 || availableBytes > totalBytes)
    return QString();
  // Multiplying first keeps the whole-number percentage: 16000 total and 4000 available give 12000
  // * 100 / 16000 = 75.
  const quint64 percent = (totalBytes - availableBytes) * 100 / totalBytes;
  return QString::number(percent) + QLatin1Char('%');
}

QString screenText(int width, int height, int refreshHz)
{
  return QStringLiteral("%1×%2@%3Hz").arg(width).arg(height).arg(refreshHz);
}

// Compares exact names; one that is not listed, such as i386, gives "32".
QString systemTypeOf(const QString& architecture)
{
  static const QStringList wide{ QStringLiteral("x86_64"), QStringLiteral("ia64"),
                                 QStringLiteral("arm64"), QStringLiteral("aarch64") };
  return wide.contains(architecture) ? QStringLiteral("64") : QStringLiteral("32");
}

} // namespace dialogs
