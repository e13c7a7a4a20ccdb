/*
 * Supplies the made-up patient data of the sample as fixed texts. Only the age comes from the
 * caller. The name and filing date have functions of their own, so that other code can repeat them
 * without a second copy of the text.
 */
#include "sampleCaseInfo.h"

namespace samplecase {

QString samplePatientName()
{
  return QStringLiteral("张三");
}

QString sampleFilingDate()
{
  return QStringLiteral("2024-03-15");
}

// The map keeps its entries sorted by key, so the order of the inserts does not matter, and
// inserting a key twice would keep the later value. The age is stored as given, without a check.
QMap<QString, QString> sampleCaseInfo(const QString& age)
{
  QMap<QString, QString> info;
  // Calls the function so that this entry cannot drift from the name used elsewhere.
  info.insert(QStringLiteral("患者姓名"), samplePatientName());
  info.insert(QStringLiteral("患者年龄"), age);
  info.insert(QStringLiteral("患者性别"), QStringLiteral("女"));
  info.insert(QStringLiteral("医生姓名"), QStringLiteral("李四"));
  info.insert(QStringLiteral("医疗机构名称"), QStringLiteral("示例口腔诊所"));
  info.insert(QStringLiteral("医疗机构地址"), QStringLiteral("示例市示例路1号"));
  info.insert(QStringLiteral("过敏史"), QStringLiteral("无"));
  info.insert(QStringLiteral("就诊原因"), QStringLiteral("牙齿不齐"));
  info.insert(QStringLiteral("拟矫治牙弓"), QStringLiteral("上下颌"));
  info.insert(QStringLiteral("不可移动牙齿"), QStringLiteral("无"));
  info.insert(QStringLiteral("面型"), QStringLiteral("直面型"));
  info.insert(QStringLiteral("中线"), QStringLiteral("居中"));
  info.insert(QStringLiteral("覆颌"), QStringLiteral("正常"));
  info.insert(QStringLiteral("覆盖"), QStringLiteral("正常"));
  info.insert(QStringLiteral("磨牙关系"), QStringLiteral("中性"));
  info.insert(QStringLiteral("后牙缩颌"), QStringLiteral("无"));
  info.insert(QStringLiteral("牙列间隙"), QStringLiteral("无"));
  info.insert(QStringLiteral("牙列拥挤"), QStringLiteral("下前牙轻度拥挤"));
  info.insert(QStringLiteral("过矫治"), QStringLiteral("否"));
  info.insert(QStringLiteral("特殊要求"), QStringLiteral("无"));
  info.insert(QStringLiteral("备注"), QStringLiteral("合成示例病例，仅供演示"));
  info.insert(QStringLiteral("牙龈状况等级"), QStringLiteral("1"));
  info.insert(QStringLiteral("调整正畸量"), QStringLiteral("保持"));
  return info;
}

} // namespace samplecase
