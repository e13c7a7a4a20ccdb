/*
 * Builds the sheet from a table: guideGroups holds the texts, icon names and object names, and the
 * constructor walks it once, turning each group into a box through createGroup and each entry into
 * a button above two labels through createItem. No signal is connected, so a change to the guide's
 * content is an edit of the table, not of the building code. The table must hold four entries for
 * each row name, because createGroup works out an entry's index from its row and column alone.
 * Widgets belong to their box and layouts to the layout they are added to, so deleting the guide
 * frees them all.
 */
#include "dialogs/HelpWidget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// Also the step from one row's first entry to the next row's in GuideGroup::items, so a new value
// means regrouping the table and its fillers.
constexpr std::size_t itemsPerRow = 4;
constexpr int layoutSpacing = 6;
constexpr int groupMargin = 11;
constexpr int iconSide = 48;
constexpr int guideWidth = 800;
constexpr int guideMaxHeight = 2000;
// Font sizes are in points, unlike the pixel lengths above.
constexpr int groupFontPt = 13;
constexpr int titleFontPt = 13;
constexpr int descriptionFontPt = 10;

// One place of the sheet. A filler has no icon and no texts; `styled` says whether its button
// still carries the flat look of the others.
struct GuideItem
{
  // The button's object name, not a text the user sees.
  const char* button;
  // File name below :/Resources/, or null for a button without an icon.
  const char* icon;
  const char* title;
  const char* description;
  // This and the two names below are object names; fillers need them too, since their layout and
  // labels are still created.
  const char* itemLayout;
  const char* titleLabel;
  const char* descriptionLabel;
  // Entries that leave this out get true; only pushButton_23 and pushButton_24 pass false.
  bool styled = true;
};

// One titled box of the sheet, with its row layouts and the entries that fill them.
struct GuideGroup
{
  const char* box;
  const char* title;
  // Fixed height in pixels, 180 for each row in the table: two rows take 360, three take 540 and
  // four take 720. A row added without raising it would squeeze the others.
  int height;
  const char* layout;
  // Object names of the row layouts; their number decides how many rows are built.
  std::vector<const char*> rows;
  // Ordered left to right, then top to bottom. Fewer than four for each row name would be read
  // past the end; extra ones would not be shown.
  std::vector<GuideItem> items;
};

const std::vector<GuideGroup>& guideGroups()
{
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later guides reuse the same table.
  static const std::vector<GuideGroup> groups{
    { "Basic",
      "基本功能",
      720,
      "verticalLayout_45",
      { "horizontalLayout", "horizontalLayout_2", "horizontalLayout_9", "horizontalLayout_10" },
      {
        { "Save", "file-save-24px.svg", "文件保存", "保存当前文件或者全新副本", "verticalLayout_2",
          "label", "label_2" },
        { "Undo", "edit-undo-24px.svg", "撤销", "撤销当前所有操作", "verticalLayout_3", "label_3",
          "label_4" },
        { "Redo", "edit-redo-24px.svg", "重做", "重做当前所有操作", "verticalLayout_4", "label_5",
          "label_6" },
        { "Update", "check-update-24px.svg", "检查更新", "检查是否有新版本", "verticalLayout_5",
          "label_7", "label_8" },
        { "Setting", "edit-settings-24px.svg", "设置", "进行账户，文档，性能等设置",
          "verticalLayout_6", "label_9", "label_10" },
        { "Database", "internet-24px.svg", "数据库", "进行病例管理", "verticalLayout_7", "label_11",
          "label_12" },
        { "Swap", "swap-24px.svg", "模式切换", "切换设计模式", "verticalLayout_8", "label_13",
          "label_14" },
        { "Fullscreen", "fullscreen-gray-24px.svg", "进入全屏", "进入全屏操作", "verticalLayout_9",
          "label_15", "label_16" },
        { "Screenshot", "screenshot-gray-24px.svg", "截取屏幕", "截取当前屏幕显示内容",
          "verticalLayout_10", "label_65", "label_66" },
        { "About", "question-mark.svg", "软件信息", "查看当前软件信息", "verticalLayout_38",
          "label_67", "label_68" },
        { "Help", "quick-help-24px.svg", "快速指南", "打开快速指南", "verticalLayout_39",
          "label_69", "label_70" },
        { "pushButton_36", "open-sample-24px.svg", "示例文件", "打开示例文件", "verticalLayout_40",
          "label_71", "label_72" },
        { "Screenshot_2", "fix-install-24px.svg", "修复安装", "重新进行完整安装",
          "verticalLayout_41", "label_73", "label_74" },
        { "About_2", "action-reset.svg", "软件重置", "重置软件到出厂状态", "verticalLayout_42",
          "label_75", "label_76" },
        { "Help_2", "action-feedback.svg", "用户反馈", "向我们提交反馈信息", "verticalLayout_43",
          "label_77", "label_78" },
        { "pushButton_37", "action-sidebar-gray.svg", "侧边栏", "打开或关闭侧边栏",
          "verticalLayout_44", "label_79", "label_80" },
      } },
    { "View",
      "视图管理",
      360,
      "verticalLayout_11",
      { "horizontalLayout_3", "horizontalLayout_4" },
      {
        { "FullView", "view-allmodle-24px.svg", "显示全颌", "显示所有牙齿和附件",
          "verticalLayout_12", "label_17", "label_18" },
        { "UpperView", "view-uppermodle-24px.svg", "显示上颌", "显示上颌牙齿和附件",
          "verticalLayout_13", "label_19", "label_20" },
        { "LowerView", "view-lowermodle-24px.svg", "显示下颌", "显示下颌牙齿和附件",
          "verticalLayout_14", "label_21", "label_22" },
        { "Curve", "show-curve-24px.svg", "牙弓曲线", "显示当前牙弓曲线", "verticalLayout_15",
          "label_23", "label_24" },
        { "Coll", "show-stripping-24px.svg", "邻面去釉", "显示当前邻面去釉数值",
          "verticalLayout_16", "label_25", "label_26" },
        { "Number", "show-number-24px.svg", "牙位号", "显示当前牙位号", "verticalLayout_17",
          "label_27", "label_28" },
        { "Compare", "compare-active-24px.svg", "对比", "显示初始模型和牙弓曲线",
          "verticalLayout_18", "label_29", "label_30" },
        { "ChangeView", "viewer-left-gray-24px.svg", "视角切换（组合）", "快速切换视角",
          "verticalLayout_19", "label_31", "label_32" },
      } },
    { "design",
      "设计工具",
      540,
      "verticalLayout_29",
      { "horizontalLayout_7", "horizontalLayout_8", "horizontalLayout_12" },
      {
        { "Move", "model-move-24px.svg", "平移", "平移选中的牙齿或附件", "verticalLayout_30",
          "label_49", "label_50" },
        { "Rotate", "model-rotate-24px.svg", "旋转", "旋转选中的牙齿或附件", "verticalLayout_31",
          "label_51", "label_52" },
        { "Reset", "clear-matrix.svg", "重置", "恢复选中牙齿到初始位置", "verticalLayout_32",
          "label_53", "label_54" },
        { "Scale", "action-fillet.svg", "附件优化", "优化选中的附件", "verticalLayout_33",
          "label_55", "label_56" },
        { "AttachSelect", "attachment-select-24px.svg", "附件选择", "选择需要添加的附件",
          "verticalLayout_34", "label_57", "label_58" },
        { "AttachDelete", "attachment-delete-24px.svg", "删除附件", "删除选中的附件",
          "verticalLayout_35", "label_59", "label_60" },
        { "AttachDeleteAll", "attachment-deleteall-24px.svg", "删除所有附件",
          "删除所有已添加的附件", "verticalLayout_36", "label_61", "label_62" },
        { "Trim", "rotate-crossy-up-24px.svg", "微调（组合）", "对附件和牙齿位置微调",
          "verticalLayout_37", "label_63", "label_64" },
        { "AttachSelect_2", "action-attachedit.svg", "附件调整", "通过参数调整选中的附件",
          "verticalLayout_50", "label_89", "label_90" },
        { "AttachDelete_2", nullptr, nullptr, nullptr, "verticalLayout_51", "label_91",
          "label_92" },
        { "AttachDeleteAll_2", nullptr, nullptr, nullptr, "verticalLayout_52", "label_93",
          "label_94" },
        { "Trim_2", nullptr, nullptr, nullptr, "verticalLayout_53", "label_95", "label_96" },
      } },
    { "Assit",
      "辅助工具",
      360,
      "verticalLayout_20",
      { "horizontalLayout_5", "horizontalLayout_6" },
      {
        { "Intellgent", "auto-move-24px.svg", "智能操作", "自动排列牙齿或添加附件",
          "verticalLayout_21", "label_33", "label_34" },
        { "Animation", "animation-player-24px.svg", "动画演示", "观看模拟动画", "verticalLayout_22",
          "label_35", "label_36" },
        { "Measure", "measure-active-24px.svg", "距离测量", "在牙齿表面取点测量",
          "verticalLayout_23", "label_37", "label_38" },
        { "Report", "pdf-report-24px.svg", "治疗报告", "查看当前治疗报告", "verticalLayout_24",
          "label_39", "label_40" },
        { "Advice", "control-bookmarks-24px.svg", "治疗意见", "编辑治疗意见", "verticalLayout_25",
          "label_41", "label_42" },
        { "pushButton_22", "action-occlusion.svg", "咬合接触", "检查治疗过程中的咬合接触",
          "verticalLayout_26", "label_43", "label_44" },
        { "pushButton_23", nullptr, nullptr, nullptr, "verticalLayout_27", "label_45", "label_46",
          false },
        { "pushButton_24", nullptr, nullptr, nullptr, "verticalLayout_28", "label_47", "label_48",
          false },
      } },
  };
  return groups;
}

// Null, which marks a filler's missing text, becomes an empty string, so fillers go through the
// same label code as real entries.
QString text(const char* utf8)
{
  return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Gives the layouts one common spacing and the same margin on all four sides. Nested layouts pass
// 0, so that margins don't add up inside a box.
void setSpacingAndMargins(QLayout* layout, int margin)
{
  layout->setSpacing(layoutSpacing);
  layout->setContentsMargins(margin, margin, margin, margin);
}

// Builds one column of a row: button, title, description. The returned layout has no parent yet,
// so the caller must add it to another layout, which then owns it; the widgets already belong to
// `box`.
QVBoxLayout* createItem(const GuideItem& item, QGroupBox* box)
{
  auto* layout = new QVBoxLayout;
  layout->setObjectName(QString::fromUtf8(item.itemLayout));
  setSpacingAndMargins(layout, 0);

  auto* button = new QPushButton(box);
  button->setObjectName(QString::fromUtf8(item.button));
  if (item.styled)
    button->setStyleSheet(QStringLiteral("border-style:falt;"));
  // A filler skips this and keeps an empty button in its place.
  if (item.icon) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/Resources/") + QString::fromUtf8(item.icon), QSize(),
                 QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
  }
  button->setIconSize(QSize(iconSide, iconSide));
  // A flat button draws no raised frame until it is pressed, so the icon seems to lie directly on
  // the sheet.
  button->setFlat(true);
  layout->addWidget(button);

  // Created for fillers as well, with no text, so that a filler column is made of the same three
  // parts as its neighbours.
  auto* title = new QLabel(text(item.title), box);
  title->setObjectName(QString::fromUtf8(item.titleLabel));
  QFont titleFont(QStringLiteral("微软雅黑 Light"), titleFontPt, QFont::Bold);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  auto* description = new QLabel(text(item.description), box);
  description->setObjectName(QString::fromUtf8(item.descriptionLabel));
  // The description may grow in both directions, so it takes up the column's spare height and
  // leaves the title close to its button.
  description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  description->setFont(QFont(QStringLiteral("微软雅黑"), descriptionFontPt));
  description->setAlignment(Qt::AlignCenter);
  // Lets a long explanation break into several lines instead of widening its column.
  description->setWordWrap(true);
  layout->addWidget(description);
  return layout;
}

// Builds a group's box with its rows. `form` becomes the box's parent and so its owner; placing
// the box in a layout is left to the caller.
QGroupBox* createGroup(const GuideGroup& group, QWidget* form)
{
  auto* box = new QGroupBox(QString::fromUtf8(group.title), form);
  box->setObjectName(QString::fromUtf8(group.box));
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Equal minimum and maximum pin the height, so a taller or shorter window does not stretch or
  // squeeze the rows.
  box->setMinimumHeight(group.height);
  box->setMaximumHeight(group.height);
  // Meant for the box's title: child widgets would inherit it, but the items' labels set fonts of
  // their own.
  box->setFont(QFont(QStringLiteral("微软雅黑"), groupFontPt));
  box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Passing the box installs this as its layout; the row layouts below are made without a parent
  // and get one through addLayout.
  auto* layout = new QVBoxLayout(box);
  layout->setObjectName(QString::fromUtf8(group.layout));
  setSpacingAndMargins(layout, groupMargin);
  for (std::size_t row = 0; row < group.rows.size(); ++row) {
    auto* rowLayout = new QHBoxLayout;
    rowLayout->setObjectName(QString::fromUtf8(group.rows[row]));
    setSpacingAndMargins(rowLayout, 0);
    // Row 1, column 2 gives index 1 * 4 + 2 = 6, which is "Swap" in the first group.
    for (std::size_t column = 0; column < itemsPerRow; ++column)
      rowLayout->addLayout(createItem(group.items[row * itemsPerRow + column], box));
    layout->addLayout(rowLayout);
  }
  return box;
}

} // namespace

// Sets up the sheet and builds its whole content at once; nothing is added or refreshed later.
HelpWidget::HelpWidget(QWidget* parent)
  : QWidget(parent)
{
  setObjectName(QStringLiteral("HelpWidget"));
  setWindowTitle(QStringLiteral("快速指南"));
  resize(guideWidth, guideMaxHeight);
  setMinimumSize(0, 0);
  setMaximumHeight(guideMaxHeight);
  // A sheet without a selector also applies to the child widgets, so the boxes, labels and buttons
  // share the white background.
  setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\n"));

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  setSpacingAndMargins(layout, groupMargin);
  // The table's order is the order of the boxes from top to bottom.
  for (const GuideGroup& group : guideGroups())
    layout->addWidget(createGroup(group, this));
}

HelpWidget::~HelpWidget() = default;
