/*
 * Runs the administrator step as a separate process on a temporary program folder and checks its
 * exit status and what it leaves there. offer() writes a package and its signature into a
 * downloads folder, and runStep() starts the step's copy in the program folder, handing it the
 * test's public key through the environment. Refusals are checked by comparing snapshots of the
 * program folder, installs by reading contents and file modes.
 */
#include "online/updateInstallation.h"

#include "updateFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QByteArray oldProgram("old program");
const QByteArray newProgram("new program");
const QString stepName = QStringLiteral("applyUpdateStep");

class ApplyUpdateStepTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The step installs into the folder of its own program: a copy of it stands in the
    // program folder of the test.
    ASSERT_TRUE(QFile::copy(QStringLiteral(SORVANE_APPLY_UPDATE_STEP),
                            m_install.filePath(stepName)));
    ASSERT_TRUE(writeFile(m_install.filePath("sorvane"), oldProgram));
    QFile::setPermissions(m_install.filePath("sorvane"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Not in the package, so it shows that an update leaves other files alone.
    ASSERT_TRUE(writeFile(m_install.filePath("manual.pdf"), "manual"));
    ZipEntry program{ "sorvane", newProgram };
    program.permissions |= QFile::ExeOwner;
    m_package = makeZip(withChecksums({ program, { "uninst.exe", "new uninstaller" } }));
  }

  // Offers `bytes` as the package `name` of the downloads folder, signed as `signed_`; no
  // signature file when that is empty.
  QString offer(const QString& name, const QByteArray& bytes, const QByteArray& signed_)
  {
    const QString path = m_downloads.filePath(name);
    writeFile(path, bytes);
    // The signed bytes may differ from those written: the tampered case stores the changed archive
    // beside a signature of the original.
    if (!signed_.isEmpty())
      writeFile(online::signatureFileOf(path), m_key.sign(signed_));
    return path;
  }

  // Runs the step as pkexec would, without a display and with the umask `umask` (octal digits)
  // when given; its exit status.
  int runStep(const QStringList& arguments, const QString& umask = QString())
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // A window system the step would need a display for, had it any use for one.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // Base64 because an environment value is text, whereas raw key bytes could include a zero that
    // would cut it short.
    environment.insert("SORVANE_TEST_UPDATE_KEY", QString::fromLatin1(m_key.publicKey().toBase64()));
    QProcess step;
    step.setProcessEnvironment(environment);
    // Error output of the step appears among the test's own, which helps when a status is not the
    // expected one.
    step.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (umask.isEmpty())
      step.start(m_install.filePath(stepName), arguments);
    else
      step.start(QStringLiteral("/bin/sh"),
                 QStringList{ QStringLiteral("-c"),
                              QStringLiteral("umask %1; exec \"$0\" \"$@\"").arg(umask),
                              m_install.filePath(stepName) } +
                   arguments);
    // Also false when the process could not be started. The -1 used for this, a timeout or a crash
    // cannot be mistaken for a real exit code, which lies between 0 and 255.
    if (!step.waitForFinished(120000))
      return -1;
    return step.exitStatus() == QProcess::NormalExit ? step.exitCode() : -1;
  }

  TestSigningKey m_key;
  QTemporaryDir m_install;
  QTemporaryDir m_downloads;
  QByteArray m_package;
};

} // namespace

TEST_F(ApplyUpdateStepTest, ASignedPackageIsInstalledAndNothingIsKeptAside)
{
  const QString package = offer("Update.zip", m_package, m_package);
  EXPECT_EQ(runStep({ "applyupdate", package }), 0);
  EXPECT_EQ(readFile(m_install.filePath("sorvane")), newProgram);
  EXPECT_TRUE(QFileInfo(m_install.filePath("sorvane")).isExecutable());
  EXPECT_EQ(readFile(m_install.filePath("uninst.exe")), "new uninstaller");
  EXPECT_EQ(readFile(m_install.filePath("manual.pdf")), "manual");
  // Here the replaced program is not kept, unlike in an update installed by the dialog itself.
  EXPECT_FALSE(QFileInfo::exists(m_install.filePath("sorvane.old")));
  EXPECT_FALSE(QFileInfo::exists(m_install.filePath("sorvane.md5")));
}

TEST_F(ApplyUpdateStepTest, AnythingButTheSignedPackageAsARegularFileIsRefused)
{
  QByteArray tampered = m_package;
  tampered[tampered.size() / 2] = static_cast<char>(tampered.at(tampered.size() / 2) ^ 1);
  const QString good = offer("good.zip", m_package, m_package);
  const QString linked = m_downloads.filePath("linked.zip");
  // The link leads to a good package and has a good signature beside it, so nothing but the kind
  // of file can cause the refusal. The next case turns this round: a regular package whose
  // signature is a link.
  QFile::link(good, linked);
  writeFile(online::signatureFileOf(linked), m_key.sign(m_package));
  const QString signatureLinked = m_downloads.filePath("signature-linked.zip");
  writeFile(signatureLinked, m_package);
  QFile::link(online::signatureFileOf(good), online::signatureFileOf(signatureLinked));
  const QString folder = m_downloads.filePath("folder.zip");
  QDir().mkdir(folder);
  writeFile(online::signatureFileOf(folder), m_key.sign(m_package));
  // Nobody writes to this pipe, so a plain open for reading would block until runStep() gives up
  // and returns -1 instead of the refusal status.
  const QString pipe = m_downloads.filePath("pipe.zip");
  ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
  writeFile(online::signatureFileOf(pipe), m_key.sign(m_package));

  const QList<std::pair<const char*, QStringList>> cases = {
    { "tampered copy", { "applyupdate", offer("tampered.zip", tampered, m_package) } },
    { "unsigned", { "applyupdate", offer("unsigned.zip", m_package, {}) } },
    { "a link to a signed package", { "applyupdate", linked } },
    { "a link as signature", { "applyupdate", signatureLinked } },
    { "a folder", { "applyupdate", folder } },
    { "a pipe", { "applyupdate", pipe } },
    { "missing", { "applyupdate", m_downloads.filePath("missing.zip") } },
    { "no package named", { "applyupdate" } },
  };
  // One snapshot serves all cases; the offered files lie in the downloads folder and do not affect
  // it.
  const auto before = folderSnapshot(m_install.path());
  for (const auto& [what, arguments] : cases) {
    EXPECT_EQ(runStep(arguments), online::updateRefusedStatus) << what;
    EXPECT_EQ(folderSnapshot(m_install.path()), before) << what;
  }
}

// The step's new folders and files get modes of its own, whatever the umask it inherits from the
// user's process and whatever mode bits the archive carries.
class ApplyUpdateStepUmaskTest
  : public ApplyUpdateStepTest
  , public ::testing::WithParamInterface<const char*>
{};

TEST_P(ApplyUpdateStepUmaskTest, InstallsFoldersAndFilesWithItsOwnModes)
{
  // The last number is the Unix mode in octal, file type included. 0104777 is a regular file with
  // the set-user-ID bit and full access, which must come out as 0755; 0100666 must become 0644,
  // and so must an entry with mode 0.
  const QByteArray package = makeZip(withChecksums({
    { "tools/", {}, false, {}, 040777 },
    { "tools/run", "runs", false, {}, 0104777 },
    { "tools/notes.txt", "notes", false, {}, 0100666 },
    { "tools/plain", "no mode", false, {}, 0 },
    { "uninst.exe", "new uninstaller" },
  }));
  ASSERT_EQ(runStep({ "applyupdate", offer("Update.zip", package, package) }, GetParam()), 0);

  const auto modeOf = [this](const char* name) {
    struct stat status = {};
    // A missing file gives a value that no mode masked with 07777 can equal, so it fails the
    // comparison. The mask keeps the set-user-ID, set-group-ID and sticky bits, so one left over
    // from the archive would show.
    if (::stat(QFile::encodeName(m_install.filePath(name)).constData(), &status) != 0)
      return mode_t(-1);
    return status.st_mode & 07777;
  };
  const std::pair<const char*, mode_t> expected[] = {
    { "tools", 0755 },       { "tools/run", 0755 },  { "tools/notes.txt", 0644 },
    { "tools/plain", 0644 }, { "uninst.exe", 0644 },
  };
  for (const auto& [name, mode] : expected)
    EXPECT_EQ(modeOf(name), mode) << name << " under umask " << GetParam() << ": " << std::oct
                                  << modeOf(name);
}

// The two extremes: 000 takes nothing away, so a file created with 0666 would stay writable by
// everyone, while 077 would turn the same file into 0600 and hide it from other users.
INSTANTIATE_TEST_SUITE_P(Umask, ApplyUpdateStepUmaskTest, ::testing::Values("000", "077"));
