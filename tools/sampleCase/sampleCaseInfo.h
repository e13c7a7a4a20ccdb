#pragma once

#include <QMap>
#include <QString>

namespace samplecase {

// The synthetic case information of the sample: the labels the report prints as keys, plus the
// staging keys, with neutral made-up values. `age` is the text of "患者年龄".
QMap<QString, QString> sampleCaseInfo(const QString& age);

// The patient name and filing date the sample's scene root repeats in descriptions 0 and 1.
QString samplePatientName();
QString sampleFilingDate();

} // namespace samplecase
