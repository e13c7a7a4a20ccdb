#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>

// The host described in short texts, sent with crash and feedback reports: exactly the keys
// "sysversion", "syskernal", "systype", "cpuinfo", "memoryinfo", "screeninfo", "openglinfo",
// "openglversion" and "openglcorp".
using SystemInfo = QMap<QString, QString>;

namespace dialogs {

// The renderer, version and vendor strings of an OpenGL implementation; empty when none answers.
struct OpenGlStrings
{
  QString renderer;
  QString version;
  QString vendor;
};

// Gathers every entry of SystemInfo at the moment of the call. Never fails: a source that cannot
// be read gives an empty text ("32" for the word size).
SystemInfo getSystemInfo();

// The processor's name as /proc/cpuinfo gives it; empty when it names none.
QString getCpuInfo();
// Primary screen as width×height@refreshHz, for example 1920×1080@60Hz; empty without a screen.
QString getScreenInfo();
// "64" when the machine (not this process) runs a 64-bit x86, Itanium or ARM architecture, else
// "32".
QString getSystemType();
// Installed physical memory in whole mebibytes, for example 16384MB; empty when unknown.
QString getMemoryInfo();
// Share of physical memory in use, in whole per cent, for example 43%; empty when unknown.
QString getMemoryLoad();
// The strings of the OpenGL context current on this thread; when none is, those of a short-lived
// off-screen context (GUI thread only). Empty where the platform offers no OpenGL.
OpenGlStrings getOpenGlStrings();

// The pure halves of the functions above, fed with the texts and numbers the host gives.

// The value of the first "model name" line of a /proc/cpuinfo text, untrimmed; empty when absent.
QString cpuModelName(const QString& cpuinfo);
// A /proc/meminfo field (given in kB there) in bytes; 0 when the field is missing.
quint64 meminfoBytes(const QString& meminfo, const QString& field);
// Bytes as whole mebibytes (any remainder dropped) followed by "MB".
QString memoryText(quint64 bytes);
// Used share of total memory in whole per cent (fraction dropped) followed by "%"; empty when
// the total is 0.
QString memoryLoadText(quint64 totalBytes, quint64 availableBytes);
// width×height@hzHz with the multiplication sign U+00D7 and no spaces.
QString screenText(int width, int height, int refreshHz);
// "64" for the 64-bit architectures named by QSysInfo or uname (x86_64, ia64, arm64, aarch64),
// "32" for any other.
QString systemTypeOf(const QString& architecture);

} // namespace dialogs
