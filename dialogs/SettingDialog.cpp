/*
 * Connects the form's controls to the stored settings and to the caller's user record. The
 * constructor first shows the account as signed in or out, then loads the settings; after that
 * each slot, connected by setupUi through its on_..._clicked or on_..._toggled name, acts on its
 * own. Renaming a slot or its control therefore breaks the link without a compile error. An empty
 * user record means signed out, and the account page is redrawn from that record after each change
 * made here. Folder and insertion point are stored directly, while the gum options are only
 * signalled.
 */
#include "dialogs/SettingDialog.h"

#include "online/LoginDialog.h"
#include "platform/appSettings.h"
#include "platform/defaultUserFolder.h"
#include "platform/openFolderInFileManager.h"
#include "platform/settingFlag.h"

#include "ui_SettingDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace {

// Light text on green invites a sign-in; light text on dark red offers the sign-out.
constexpr QLatin1String signInStyle(
  "Padding: 1px;\tBorder-radius:5px;Background:#393;Color:#fefefe;");
constexpr QLatin1String signOutStyle(
  "Padding: 1px;\tBorder-radius:5px;Background:#933;Color:#fefefe;");
// Shown for an account field while nobody is signed in.
constexpr QLatin1String noValue("-");

// A setting that was never stored gives an empty text, which loadSettings takes as "not set".
QString storedText(const char* name)
{
  return platform::appSettings()->value(QLatin1String(name)).toString();
}

void storeText(const char* name, const QString& text)
{
  platform::appSettings()->setValue(QLatin1String(name), text);
}

} // namespace

SettingDialog::SettingDialog(UserInfo* userInfo, QWidget* parent)
  : QDialog(parent)
  , m_ui(std::make_unique<Ui::SettingDialog>())
  , m_userInfo(userInfo)
  , m_urlOpener(QDesktopServices::openUrl)
{
  m_ui->setupUi(this);
  // Opens on the account page, whichever page the form was saved with.
  m_ui->tabWidget->setCurrentWidget(m_ui->acount);
  // A missing record is treated like an empty one: the page shows signed out.
  if (m_userInfo && !m_userInfo->isEmpty())
    showSignedIn();
  else
    showSignedOut();
  loadSettings();
}

SettingDialog::~SettingDialog() = default;

void SettingDialog::disableOption(const QString& name)
{
  if (name == QLatin1String("calDesignSurface"))
    m_ui->calDesignSurface->setEnabled(false);
  else if (name == QLatin1String("calAnimationSurface"))
    m_ui->calAnimationSurface->setEnabled(false);
}

void SettingDialog::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
  m_urlOpener = std::move(opener);
}

// Unticking a gum box here runs its slot and emits realCalSurface; nobody is connected yet, so
// opening the dialog stores and applies nothing.
void SettingDialog::loadSettings()
{
  // The fallback folder is only displayed, not stored, so it is worked out again at each opening
  // until the user picks a folder.
  const QString userDir = storedText("userDirPath");
  m_ui->userDirPath->setText(userDir.isEmpty()
                               ? platform::defaultUserFolder(QCoreApplication::applicationDirPath())
                               : userDir);
  // Without a stored value the box keeps the tick it has in the form.
  if (const auto design = platform::settingFlag(storedText("designRealTimeCal")))
    m_ui->calDesignSurface->setChecked(*design);
  if (const auto animation = platform::settingFlag(storedText("animRealTimeCal")))
    m_ui->calAnimationSurface->setChecked(*animation);
  // An unset flag does not compare equal to false, so it leaves the form's choice alone; only a
  // stored no selects the centre point. setChecked emits no clicked signal, so the storing slot
  // does not run.
  if (platform::settingFlag(storedText("userPickPoint")) == false)
    m_ui->useCenterPoint->setChecked(true);
}

// Needs a non-null record. A field that is empty in it leaves its label as it was, for example at
// "-" after a sign-out.
void SettingDialog::showSignedIn()
{
  const QString realName = m_userInfo->value(QStringLiteral("realname"));
  if (!realName.isEmpty())
    m_ui->userName->setText(QStringLiteral("您好！") + realName);
  const std::pair<const char*, QLabel*> fields[] = {
    { "phone", m_ui->phoneValue },
    { "email", m_ui->emailValue },
    { "hname", m_ui->hnameValue },
    { "haddress", m_ui->haddressValue },
  };
  for (const auto& [key, label] : fields) {
    const QString value = m_userInfo->value(QLatin1String(key));
    if (!value.isEmpty())
      label->setText(value);
  }
  m_ui->signInOut->setText(QStringLiteral("注销当前账号"));
  m_ui->signInOut->setStyleSheet(signOutStyle);
}

// Overwrites the greeting and all four fields, so nothing of the previous user stays visible.
void SettingDialog::showSignedOut()
{
  m_ui->userName->setText(QStringLiteral("您好！"));
  for (QLabel* value :
       { m_ui->phoneValue, m_ui->emailValue, m_ui->hnameValue, m_ui->haddressValue })
    value->setText(noValue);
  m_ui->signInOut->setText(QStringLiteral("点此登录系统"));
  m_ui->signInOut->setStyleSheet(signInStyle);
}

// Reacts to toggled, so a tick changed by code is reported as well as one changed by the user.
void SettingDialog::on_calDesignSurface_toggled(bool checked)
{
  emit realCalSurface(checked, 0);
}

void SettingDialog::on_calAnimationSurface_toggled(bool checked)
{
  emit realCalSurface(checked, 1);
}

void SettingDialog::on_signInOut_clicked()
{
  // Without a record there is nowhere to put a user, so the button does nothing.
  if (!m_userInfo)
    return;
  if (!m_userInfo->isEmpty()) {
    // Signing out only forgets the user in this session: the service is not told, and the
    // login dialog's remembered name and ticks stay as they are.
    m_userInfo->clear();
    showSignedOut();
    return;
  }
  auto* login = new LoginDialog(m_userInfo);
  login->setAttribute(Qt::WA_DeleteOnClose);
  login->setModal(true);
  login->show();
  // The offline choice accepts with the record still empty: that is no sign-in.
  if (login->exec() == QDialog::Accepted && !m_userInfo->isEmpty())
    showSignedIn();
}

void SettingDialog::on_changeUserDir_clicked()
{
  const QString folder = QFileDialog::getExistingDirectory(
    this, QStringLiteral("请选择文件夹"), m_ui->userDirPath->text(),
    QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  // An empty path means the user cancelled; the shown and stored folders stay.
  if (folder.isEmpty())
    return;
  m_ui->userDirPath->setText(folder);
  storeText("userDirPath", folder);
}

void SettingDialog::on_openUserDir_clicked()
{
  // Opens the folder as displayed, which may be the fallback that was never stored.
  if (!platform::openFolderInFileManager(m_ui->userDirPath->text(), m_urlOpener))
    QMessageBox::warning(this, QStringLiteral("错误"), QStringLiteral("无法调用默认文件管理器"));
}

// Uses clicked, so the choice is stored when the user makes it and not while the settings load.
void SettingDialog::on_usePickPoint_clicked()
{
  storeText("userPickPoint", QStringLiteral("1"));
}

void SettingDialog::on_useCenterPoint_clicked()
{
  storeText("userPickPoint", QStringLiteral("0"));
}
