#pragma once

#include <QString>

#include <map>

// The sections a case report is to contain: section title to whether it is wanted. The titles
// are the keys "基本信息", "面部及颌部照片", "模型视图", "附件粘结图示" and "邻面去釉图示"; a key
// not present reads as not wanted.
using ReportOptions = std::map<QString, bool>;

namespace report {

// Whether `options` asks for the section `key`; absent keys are not wanted.
bool wants(const ReportOptions& options, const QString& key);

} // namespace report
